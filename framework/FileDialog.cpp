#include "framework/FileDialog.h"

#include "framework/UserSettings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <memory>

namespace {

const QString kLastFolderKey = QStringLiteral("Files/LastFolder");

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

#ifndef Q_OS_WIN
// Qt's own dialog, not the system's: the portal and GTK dialogs do not all
// honour the default suffix, and then the overwrite question would be asked
// for the name without it. Qt's own questions show a file's name as markup
// when it looks like some (a file named "<img src=x>.vfo" in the folder would
// be loaded as an image), so this dialog asks them itself, in plain text;
// its context menu, with more such questions, is off (a read-only model).
class PlainTextFileDialog : public QFileDialog {
public:
    PlainTextFileDialog(QWidget* parent, bool confirmOverwrite)
        : QFileDialog(parent), m_confirmOverwrite(confirmOverwrite) {
        setOption(DontUseNativeDialog);
        setOption(DontConfirmOverwrite);
        setOption(ReadOnly);
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo chosen(files.first());
            const QString name = chosen.fileName();
            if (acceptMode() == AcceptSave && m_confirmOverwrite && chosen.exists() && !chosen.isDir()) {
                const int answer =
                    AfxMessageBox(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name),
                                  MB_YESNO | MB_ICONEXCLAMATION);
                if (answer != IDYES) return;
            } else if (fileMode() == ExistingFile && !chosen.exists()) {
                AfxMessageBox(QStringLiteral("%1\nFile not found.\nPlease check the file name.").arg(name));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    bool m_confirmOverwrite;
};
#endif

FileDialogReply RunQtDialog(const FileDialogRequest& request, QWidget* parent) {
    const bool confirmOverwrite = (request.flags & OFN_OVERWRITEPROMPT) != 0;
#ifdef Q_OS_WIN
    // The system's dialog, which asks its questions in plain text.
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
#else
    PlainTextFileDialog dialog(parent, confirmOverwrite);
#endif
    dialog.setAcceptMode(request.openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.openFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filter.isEmpty()) dialog.setNameFilter(request.filter);
    if (!request.defaultExt.isEmpty()) dialog.setDefaultSuffix(request.defaultExt);
    if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    return {IDOK, files.first()};
}

}  // namespace

FileDialogHandler AfxSetFileDialogHandler(FileDialogHandler handler) {
    FileDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

QString DefaultFileFolder() {
#ifdef Q_OS_WIN
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
#endif
    return QDir::homePath();
}

QString StartFileFolder() {
    QString last = QDir::fromNativeSeparators(OpenUserSettings()->value(kLastFolderKey).toString());
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return DefaultFileFolder();
}

void RememberFileFolder(const QString& path) {
    // As the system writes it, for a person reading the settings.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const std::unique_ptr<QSettings> settings = OpenUserSettings();
    if (settings->value(kLastFolderKey).toString() != folder) settings->setValue(kLastFolderKey, folder);
}

QString WithDefaultExtension(const QString& path, const QString& ext) {
    if (ext.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) return path;
    return path + QLatin1Char('.') + ext;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const QString& defaultExt, const QString& fileName, UINT flags,
                         const QString& filter, QWidget* pParentWnd)
    : m_request{bOpenFileDialog != FALSE, defaultExt, fileName, flags, filter, StartFileFolder()},
      m_pParentWnd(pParentWnd ? pParentWnd : AfxGetMainWnd()) {}

INT_PTR CFileDialog::DoModal() {
    if (AfxIsEnding()) return IDCANCEL;
    const FileDialogReply reply = Handler() ? Handler()(m_request) : RunQtDialog(m_request, m_pParentWnd);
    if (reply.result != IDOK || reply.path.isEmpty()) return IDCANCEL;
    // Qt's dialog has added the extension already; a handler answers with the
    // name as typed.
    m_pathName = WithDefaultExtension(reply.path, m_request.defaultExt);
    return IDOK;
}
