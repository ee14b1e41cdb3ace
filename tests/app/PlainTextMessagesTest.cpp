// Paths from outside reach the message boxes: a port's device (from the
// settings or "Other…"), the name of a ".vfo" file, the place of the settings
// file. Whatever markup they hold, the real message box shows it as it
// stands: every label of the box is plain text, the markup is in its text,
// and the image the markup names is never opened.

#include "framework/FileDialog.h"
#include "framework/WinApp.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A message box as the user saw it.
struct ShownBox {
    QString text;
    bool allPlain = true;  // every label with text is plain text
};

// Answers every real message box like a user: looks, then presses OK (or
// No). onFileDialog, when set, acts on a file dialog that comes up.
class BoxReader {
public:
    BoxReader() {
        QObject::connect(&m_user, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* fileDialog = qobject_cast<QFileDialog*>(modal); fileDialog && onFileDialog) {
                onFileDialog(*fileDialog);
                return;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) return;
            ShownBox shown{box->text()};
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty() && label->textFormat() != Qt::PlainText) shown.allPlain = false;
            }
            boxes.push_back(shown);
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
        });
        m_user.start(20);
    }

    std::vector<ShownBox> boxes;
    std::function<void(QFileDialog&)> onFileDialog;

private:
    QTimer m_user;
};

// Tells whether anyone opened or read the file since the watch began.
class OpenWatch {
public:
    explicit OpenWatch(const QString& path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS), 0);
    }
    ~OpenWatch() { close(m_fd); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool Opened() const {
        alignas(inotify_event) char events[4096];
        return read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};

class PlainTextMessages;

struct MarkupCase {
    const char* name;
    // Puts the marked-up path where the case needs it and brings up the box.
    void (*show)(PlainTextMessages& t, const QString& marked);
};

void PrintTo(const MarkupCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainTextMessages : public DialogTest, public ::testing::WithParamInterface<MarkupCase> {
public:
    // Real boxes: the recorder steps aside for the test.
    PlainTextMessages() : m_recorder(AfxSetMessageBoxHandler({})) {}
    ~PlainTextMessages() override { AfxSetMessageBoxHandler(std::move(m_recorder)); }

    using DialogTest::Click;
    using DialogTest::OpenDialog;

    // A file dialog that chooses path.
    static void Choose(const QString& path) {
        AfxSetFileDialogHandler([path](const FileDialogRequest&) { return FileDialogReply{IDOK, path}; });
    }

    // The settings live below marked; the application opens them.
    static void SettingsBelow(const QString& marked, CWinApp& app) {
        // Fontconfig reads its configuration below the config home at the
        // first font; read from this one, part of it is never freed (so
        // LeakSanitizer finds). The fonts are loaded first.
        QFontDatabase::families();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(marked));
        ASSERT_TRUE(QDir().mkpath(marked + QStringLiteral("/ZORVAN_DDS")));
        app.SetRegistryKey("ZORVAN_DDS");
    }
    static QString SettingsFileBelow(const QString& marked) {
        return marked + QStringLiteral("/ZORVAN_DDS/vfocontrol.conf");
    }

private:
    MessageBoxHandler m_recorder;
};

TEST_P(PlainTextMessages, ShowTheMarkupAsItStandsAndLoadNothing) {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.png"));
    QFile imageFile(image);
    ASSERT_TRUE(imageFile.open(QIODevice::WriteOnly));
    imageFile.close();
    const QString markup = QStringLiteral("<img src=\"%1\"><a href=\"%1\">link</a><b>bold</b>").arg(image);
    const QString marked = dir.filePath(markup);
    const OpenWatch watch(image);
    const BoxReader reader;

    GetParam().show(*this, marked);
    AfxSetFileDialogHandler({});

    ASSERT_FALSE(reader.boxes.empty()) << "no message box was shown";
    bool markupShown = false;
    for (const ShownBox& box : reader.boxes) {
        EXPECT_TRUE(box.allPlain) << box.text.toStdString();
        markupShown = markupShown || box.text.contains(markup);
    }
    EXPECT_TRUE(markupShown) << reader.boxes.front().text.toStdString();
    EXPECT_FALSE(watch.Opened()) << "the image was loaded";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PlainTextMessages,
    ::testing::Values(MarkupCase{"PortDevice",
                                 [](PlainTextMessages& t, const QString& marked) {
                                     SetPortDevice(QStringLiteral("COM1"), marked);
                                     t.OpenDialog();  // "COM Open Error!", naming the device
                                 }},
                      MarkupCase{"ReadFromFile",
                                 [](PlainTextMessages& t, const QString& marked) {
                                     t.OpenDialog();
                                     PlainTextMessages::Choose(marked + QStringLiteral(".vfo"));
                                     t.Click(IDC_READ_FILE);
                                 }},
                      MarkupCase{"StoreToFile",
                                 [](PlainTextMessages& t, const QString& marked) {
                                     t.OpenDialog();
                                     PlainTextMessages::Choose(marked + QStringLiteral(".vfo"));
                                     t.Click(IDC_STORE_FILE);
                                 }},
                      MarkupCase{"SettingsFileRefused",
                                 [](PlainTextMessages&, const QString& marked) {
                                     CWinApp app("vfocontrol");
                                     PlainTextMessages::SettingsBelow(marked, app);
                                     const QByteArray file =
                                         QFile::encodeName(PlainTextMessages::SettingsFileBelow(marked));
                                     ASSERT_EQ(mkfifo(file.constData(), 0600), 0);
                                     app.GetProfileInt("Settings", "COMPORT", 1);
                                 }},
                      MarkupCase{"SettingsNotStored",
                                 [](PlainTextMessages&, const QString& marked) {
                                     CWinApp app("vfocontrol");
                                     PlainTextMessages::SettingsBelow(marked, app);
                                     app.WriteProfileInt("Settings", "COMPORT", 2);
                                     rlimit old{};
                                     ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
                                     rlimit none = old;
                                     none.rlim_cur = 0;
                                     ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
                                     app.FlushProfile();
                                     setrlimit(RLIMIT_FSIZE, &old);
                                 }}),
    [](const ::testing::TestParamInfo<MarkupCase>& info) { return std::string(info.param.name); });

// The real file dialog's own questions carry a file's name, which can come
// from the folder: a name with markup is asked about as it stands, whether
// the save dialog asks before replacing the file or the open dialog says it
// is not there.
TEST(PlainTextFileDialog, AsksAboutAMarkedUpNameInPlainText) {
    const struct {
        const char* what;
        BOOL open;
        bool fileThere;
        const char* question;
    } cases[] = {{"save over it", FALSE, true, "already exists"}, {"open it", TRUE, false, "not found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));  // where a relative image would be looked for
        const QString image = dir.filePath(QStringLiteral("image.png"));
        // Neither a slash nor quotes, which the dialog would take as a list of names.
        const QString name = QStringLiteral("<img src=image.png><b>bold.vfo");
        QStringList files{image};
        if (c.fileThere) files << dir.filePath(name);
        for (const QString& path : files) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const OpenWatch watch(image);
        BoxReader reader;
        bool typed = false;
        reader.onFileDialog = [&](QFileDialog& fileDialog) {
            QDialog& asDialog = fileDialog;
            if (typed) return asDialog.reject();  // after the question: the user gives up
            typed = true;
            auto* nameEdit = fileDialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nameEdit) return asDialog.reject();  // the test then fails on the missing question
            nameEdit->setText(dir.filePath(name));
            QTimer::singleShot(0, &fileDialog, [&asDialog] { asDialog.accept(); });
        };

        CFileDialog dialog(c.open, c.open ? "" : "vfo", "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        const INT_PTR result = dialog.DoModal();
        QDir::setCurrent(before);

        EXPECT_EQ(result, IDCANCEL);
        ASSERT_EQ(reader.boxes.size(), 1u);
        const ShownBox& box = reader.boxes.front();
        EXPECT_TRUE(box.allPlain);
        EXPECT_TRUE(box.text.contains(name) && box.text.contains(QLatin1String(c.question)))
            << box.text.toStdString();
        EXPECT_FALSE(watch.Opened()) << "the image was loaded";
    }
}

// The same paths, and the device's own strings and the network's errors,
// reach the labels and tooltips of the window: the status line's two texts
// and the port radios' tooltips. Each label is plain text, and each tooltip,
// shown for real as a hovering user would see it, shows the markup as it
// stands and loads nothing.
using PlainTextLabels = DialogTest;

TEST_F(PlainTextLabels, ShowMarkupAsItStandsAndTheirTooltipsLoadNothing) {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("image.png"));
    QFile imageFile(image);
    ASSERT_TRUE(imageFile.open(QIODevice::WriteOnly));
    imageFile.close();
    const QString markup =
        QStringLiteral("<img src=\"%1\"><table><tr><td><b>bold</b></td></tr></table>").arg(image);
    const QString marked = dir.filePath(markup);
    const OpenWatch watch(image);

    SetPortDevice(QStringLiteral("COM1"), marked);
    OpenDialog();  // COM1's open fails, naming the device
    dlg->m_statusLine.SetRigControlText(QStringLiteral("cannot listen on 127.0.0.1:4532: ") + markup);

    std::vector<QWidget*> shown;
    for (QLabel* label : dlg->m_statusLine.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        shown.push_back(label);
    }
    EXPECT_EQ(shown.size(), 2u) << "the link's state and rig control's";
    // Too long for the line, the texts show in part; the whole ones are the
    // tooltips below.
    EXPECT_TRUE(dlg->m_statusLine.LinkText().contains(markup)) << dlg->m_statusLine.LinkText().toStdString();
    EXPECT_TRUE(dlg->m_statusLine.RigControlText().contains(markup));
    shown.push_back(Button(IDC_COM1));
    for (QWidget* widget : shown) {
        SCOPED_TRACE(widget->toolTip().toStdString());
        QToolTip::showText(widget->mapToGlobal(QPoint(1, 1)), widget->toolTip(), widget);
        ASSERT_TRUE(WaitUntil([] { return QToolTip::isVisible(); }));
        QTextDocument rendered;
        rendered.setHtml(QToolTip::text());
        EXPECT_TRUE(rendered.toPlainText().contains(markup)) << rendered.toPlainText().toStdString();
        QToolTip::hideText();
    }
    EXPECT_FALSE(watch.Opened()) << "the image was loaded";
}

}  // namespace
