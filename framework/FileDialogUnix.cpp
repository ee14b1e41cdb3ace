#include "framework/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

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

}  // namespace

std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, bool confirmOverwrite) {
    return std::make_unique<PlainTextFileDialog>(parent, confirmOverwrite);
}

QString DefaultFileFolder() {
    return QDir::homePath();
}
