// "Store to File" and "Read from File": the band table and the tuning limits in
// a 64-byte ".vfo" file (layout in vfo/VfoLayouts.h).

#include "dialog/VfoControlDlg.h"

#include "framework/FileDialog.h"
#include "vfo/VfoLayouts.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kFileFilter = QStringLiteral("DDS VFO Files (*.vfo)");
const QString kDefaultExtension = QStringLiteral("vfo");
const QString kDefaultFileName = QStringLiteral("dds_values");
constexpr UINT kFileDialogFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// text names the file (as %1), detail says why and what became of it.
void ReportFileError(const QString& text, const QString& path, const QString& reason,
                     const QString& outcome) {
    AfxMessageBox(text.arg(QDir::toNativeSeparators(path)), MB_OK | MB_ICONSTOP,
                  reason + QLatin1Char('\n') + outcome);
}

}  // namespace

void CVfoControlDlg::OnStoreToFile() {
    UpdateData(TRUE);  // result ignored: the fields are stored as the exchange left them

    CFileDialog dialog(FALSE, kDefaultExtension, kDefaultFileName, kFileDialogFlags, kFileFilter);
    if (dialog.DoModal() != IDOK) return;
    const QString path = dialog.GetPathName();

    // QSaveFile writes beside the target and renames only a complete file, so
    // a full disk or a locked folder never costs the user the file already
    // there. The explicit flush matters: commit() in Qt 6.4 overlooks a short
    // write of the buffered bytes and would rename a truncated file into place.
    const VfoRecord record = WriteRecord(kDataFileLayout, m_vfo);
    QSaveFile file(path);
    QString reason;
    // Qt's own text says best why the open or the rename failed.
    if (!file.open(QIODevice::WriteOnly)) {  // NOLINT(bugprone-branch-clone)
        reason = file.errorString();
    } else if (file.write(reinterpret_cast<const char*>(record.data()), kRecordLength) != kRecordLength ||
               !file.flush()) {
        // A short write carries no useful system text.
        reason = QStringLiteral("Not all of its %1 bytes could be written; the disk may be full.")
                     .arg(kRecordLength);
    } else if (!file.commit()) {
        reason = file.errorString();
    }
    if (!reason.isEmpty()) {
        ReportFileError(QStringLiteral("Could not store the VFO data in %1."), path, reason,
                        QStringLiteral("A file already there is left as it was."));
    }
}

void CVfoControlDlg::OnReadFromFile() {
    // No exchange first: whatever was typed since the last one is replaced below.
    CFileDialog dialog(TRUE, QString(), QString(), kFileDialogFlags, kFileFilter);
    if (dialog.DoModal() == IDOK) {
        const QString path = dialog.GetPathName();
        const QString cannotRead = QStringLiteral("Could not read the VFO data from %1.");
        const QString unchanged = QStringLiteral("No value was changed.");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ReportFileError(cannotRead, path, file.errorString(), unchanged);
            return;
        }
        // A longer file is read by its first 64 bytes.
        const QByteArray bytes = file.read(kRecordLength);
        if (bytes.size() != kRecordLength) {
            const QString reason = file.error() != QFileDevice::NoError
                                       ? file.errorString()
                                       : QStringLiteral("It holds %1 bytes; a VFO data file has %2.")
                                             .arg(bytes.size())
                                             .arg(kRecordLength);
            ReportFileError(cannotRead, path, reason, unchanged);
            return;
        }
        VfoRecord record{};
        std::copy(bytes.cbegin(), bytes.cend(), record.begin());
        ReadRecord(kDataFileLayout, record, m_vfo);
    }
    UpdateData(FALSE);
}
