#include "framework/FileDialog.h"

#include "framework/UserSettings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace {

const QString kLastFolderKey = QStringLiteral("Files/LastFolder");

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

FileDialogReply RunQtDialog(const FileDialogRequest& request, QWidget* parent) {
    const std::unique_ptr<QFileDialog> made =
        NewFileDialog(parent, (request.flags & OFN_OVERWRITEPROMPT) != 0);
    QFileDialog& dialog = *made;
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

QString StartFileFolder() {
    QString last = QDir::fromNativeSeparators(UserSetting(kLastFolderKey).toString());
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    return DefaultFileFolder();
}

QString RememberFileFolder(const QString& path) {
    // As the system writes it, for a person reading the settings.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (UserSetting(kLastFolderKey).toString() == folder) return {};
    // Through the checked store, which never replaces the file with one it
    // could not write whole.
    return StoreUserSettings({{kLastFolderKey, folder}});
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
