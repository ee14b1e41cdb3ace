// The web page in front of the running window, as the application wires it:
// the status line's row starts and stops the server and the switch is kept,
// a page shows the window's read-out, and a page's UP and memory send the
// frames the window's own buttons send.

#include "app/VfoControlApp.h"
#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "tests/web/WebClients.h"

#include <QCheckBox>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

namespace {

quint16 FreePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

class WindowWeb : public DialogTest {
protected:
    WindowWeb() { QSettings().setValue(QStringLiteral("Web/Port"), port); }

    // Runs InitInstance; duringRun acts on the running dialog and must end it.
    void RunApp(const std::function<void(CVfoControlDlg&)>& duringRun) {
        CVfoControlApp app;
        QTimer::singleShot(0, [&] {
            auto* running = static_cast<CVfoControlDlg*>(app.m_pMainWnd);
            ASSERT_NE(running, nullptr);
            duringRun(*running);
            if (!running->IsEnded()) running->EndDialog(IDCANCEL);
        });
        EXPECT_EQ(app.InitInstance(), FALSE);
        app.FlushProfile();
    }

    static QCheckBox* WebBox(CVfoControlDlg& d) {
        for (QCheckBox* box : d.m_statusLine.findChildren<QCheckBox*>())
            if (box->text() == QLatin1String("Web page")) return box;
        return nullptr;
    }
    QByteArray Host() const { return QStringLiteral("127.0.0.1:%1").arg(port).toLatin1(); }
    bool Answers() const { return Get(QHostAddress::LocalHost, port, "/", Host()).status == 200; }
    // Whether anything listens on the port: refused at once when nothing does.
    bool Listens() const {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        WaitUntil([&] {
            return socket.state() == QAbstractSocket::ConnectedState ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        });
        return socket.state() == QAbstractSocket::ConnectedState;
    }
    QString Listening(int pages) const {
        return QStringLiteral("listening on 127.0.0.1:%1, %2 %3")
            .arg(port)
            .arg(pages)
            .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
    }

    const quint16 port = FreePort();
};

TEST_F(WindowWeb, TheRowsSwitchStartsAndStopsThePageAndIsKept) {
    ASSERT_NE(port, 0);
    RunApp([&](CVfoControlDlg& d) {
        ASSERT_TRUE(d.m_statusLine.HasWebRow()) << "shown with the page off too";
        EXPECT_EQ(d.m_statusLine.WebText(), QStringLiteral("off"));
        EXPECT_FALSE(Listens());
        QCheckBox* box = WebBox(d);
        ASSERT_NE(box, nullptr);
        box->click();
        EXPECT_TRUE(d.m_statusLine.IsWebChecked());
        EXPECT_EQ(d.m_statusLine.WebText(), Listening(0));
        EXPECT_EQ(d.m_statusLine.WebLink(), QStringLiteral("http://%1/").arg(QString::fromLatin1(Host())));
        EXPECT_TRUE(Answers());
        box->click();
        EXPECT_EQ(d.m_statusLine.WebText(), QStringLiteral("off"));
        EXPECT_EQ(d.m_statusLine.WebLink(), QString());
        EXPECT_FALSE(Listens()) << "the port is closed";
        box->click();
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_EQ(QSettings().value(QStringLiteral("Web/Enabled")).toInt(), 1);

    // Stored on, the next run serves it from its start; switched off there, it is kept off.
    RunApp([&](CVfoControlDlg& d) {
        EXPECT_TRUE(d.m_statusLine.IsWebChecked());
        EXPECT_EQ(d.m_statusLine.WebText(), Listening(0));
        EXPECT_TRUE(Answers());
        WebBox(d)->click();
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_EQ(QSettings().value(QStringLiteral("Web/Enabled")).toInt(), 0);
}

TEST_F(WindowWeb, APageShowsTheReadoutAndSendsTheWindowsFrames) {
    ASSERT_NE(port, 0);
    QSettings().setValue(QStringLiteral("Web/Enabled"), 1);
    RunApp([&](CVfoControlDlg& d) {
        ASSERT_EQ(d.m_statusLine.WebText(), Listening(0));
        PageClient page(QStringLiteral("http://") + QString::fromLatin1(Host()));
        ASSERT_TRUE(page.Open(QUrl(QStringLiteral("ws://%1/ws").arg(QString::fromLatin1(Host())))));
        const auto showsWindow = [&] {
            return WaitUntil(
                [&] { return page.Last().value(QStringLiteral("readout")).toString() == d.ReadoutText(); });
        };
        EXPECT_TRUE(showsWindow()) << qPrintable(d.ReadoutText() + '\n' + page.messages.join('\n'));
        EXPECT_TRUE(WaitUntil([&] { return d.m_statusLine.WebText() == Listening(1); }))
            << qPrintable(d.m_statusLine.WebText());

        // UP from the page, back DOWN in the window, UP in the window: the same frames.
        EXPECT_TRUE(
            page.Ask(QStringLiteral(R"({"op":"band","to":"up"})")).value(QStringLiteral("ok")).toBool());
        const Bytes fromPage = TakeBytes(2);
        EXPECT_TRUE(showsWindow());
        d.SendNotify(IDC_BAND_DOWN, Notify::Clicked);
        TakeBytes(2);
        d.SendNotify(IDC_BAND_UP, Notify::Clicked);
        EXPECT_EQ(TakeBytes(2), fromPage);

        // Memory 3 from the page, and again in the window after memory 5.
        EXPECT_TRUE(
            page.Ask(QStringLiteral(R"({"op":"recall","memory":3})")).value(QStringLiteral("ok")).toBool());
        const Bytes recalled = TakeBytes(4);
        EXPECT_TRUE(showsWindow()) << qPrintable(d.ReadoutText());
        d.SendNotify(IDC_RECALL1 + 4, Notify::Clicked);
        TakeBytes(4);
        d.SendNotify(IDC_RECALL1 + 2, Notify::Clicked);
        EXPECT_EQ(TakeBytes(4), recalled);
        EXPECT_TRUE(showsWindow()) << "the window's own change reaches the page";
        d.SendNotify(IDOK, Notify::Clicked);
    });
}

}  // namespace
