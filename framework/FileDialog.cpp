#include "framework/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

FileDialogReply RunQtDialog(const FileDialogRequest& request, QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(request.openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.openFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filter.isEmpty()) dialog.setNameFilter(request.filter);
    if (!request.defaultExt.isEmpty()) dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OFN_OVERWRITEPROMPT) == 0);
#ifndef Q_OS_WIN
    // Qt's own dialog: the portal and GTK dialogs do not all honour the
    // default suffix, and then the overwrite question would be asked for the
    // name without it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
#endif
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

QString WithDefaultExtension(const QString& path, const QString& ext) {
    if (ext.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) return path;
    return path + QLatin1Char('.') + ext;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const QString& defaultExt, const QString& fileName, UINT flags,
                         const QString& filter, QWidget* pParentWnd)
    : m_request{bOpenFileDialog != FALSE, defaultExt, fileName, flags, filter},
      m_pParentWnd(pParentWnd ? pParentWnd : AfxGetMainWnd()) {}

INT_PTR CFileDialog::DoModal() {
    const FileDialogReply reply = Handler() ? Handler()(m_request) : RunQtDialog(m_request, m_pParentWnd);
    if (reply.result != IDOK || reply.path.isEmpty()) return IDCANCEL;
    // Qt's dialog has added the extension already; a handler answers with the
    // name as typed.
    m_pathName = WithDefaultExtension(reply.path, m_request.defaultExt);
    return IDOK;
}
