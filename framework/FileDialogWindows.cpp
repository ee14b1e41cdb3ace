#include "framework/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

std::unique_ptr<QFileDialog> NewFileDialog(QWidget* parent, bool confirmOverwrite) {
    // The system's dialog, which asks its questions in plain text.
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    return dialog;
}

QString DefaultFileFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}
