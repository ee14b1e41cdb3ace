#include "framework/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

// Qt's own questions in the dialog show a file's name as markup when it
// looks like some: a file named "<img src=x>.vfo" in the folder would be
// loaded as an image. So the dialog asks them itself, in plain text. (Its
// context menu, with more such questions, is off: the model is read-only.)
class PlainTextFileDialog : public QFileDialog {
public:
    PlainTextFileDialog(QWidget* parent, bool confirmOverwrite)
        : QFileDialog(parent), m_confirmOverwrite(confirmOverwrite) {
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

FileDialogReply RunQtDialog(const FileDialogRequest& request, QWidget* parent) {
    PlainTextFileDialog dialog(parent, (request.flags & OFN_OVERWRITEPROMPT) != 0);
    dialog.setAcceptMode(request.openFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.openFileDialog ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.filter.isEmpty()) dialog.setNameFilter(request.filter);
    if (!request.defaultExt.isEmpty()) dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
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
