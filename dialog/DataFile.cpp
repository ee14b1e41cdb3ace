// "Store to File" and "Read from File": the band table and the tuning limits in
// a 64-byte ".vfo" file (layout in VfoLayouts.h).

#include "dialog/VfoControlDlg.h"

#include "dialog/VfoLayouts.h"
#include "framework/FileDialog.h"
#include "framework/RegularFile.h"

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

// Writes record to path; returns why it failed, or an empty string.
QString Save(const QString& path, const VfoRecord& record) {
    // Only a regular file is replaced: the rename below would put one in
    // place of a FIFO or a device node.
    if (QString reason = NotARegularFile(path); !reason.isEmpty()) return reason;
    // QSaveFile writes beside the target and renames only a complete file, so
    // a full disk or a locked folder never costs the user the file already
    // there. The explicit flush matters: commit() in Qt 6.4 overlooks a short
    // write of the buffered bytes and would rename a truncated file into place.
    QSaveFile file(path);
    // Qt's own text says best why the open or the rename failed.
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(reinterpret_cast<const char*>(record.data()), kRecordLength) != kRecordLength ||
        !file.flush()) {
        // A short write carries no useful system text.
        return QStringLiteral("Not all of its %1 bytes could be written; the disk may be full.")
            .arg(kRecordLength);
    }
    return file.commit() ? QString() : file.errorString();
}

}  // namespace

void CVfoControlDlg::OnStoreToFile() {
    // A refused value is not stored: the file would hold what the screen
    // does not show. The exchange's message and focus say what to correct.
    if (!UpdateData(TRUE)) return;

    CFileDialog dialog(FALSE, kDefaultExtension, kDefaultFileName, kFileDialogFlags, kFileFilter);
    if (dialog.DoModal() != IDOK) return;
    const QString path = dialog.GetPathName();

    const QString reason = Save(path, WriteRecord(kDataFileLayout, *this));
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
        if (const QString reason = OpenRegularFileForReading(file); !reason.isEmpty()) {
            ReportFileError(cannotRead, path, reason, unchanged);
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
        ReadRecord(kDataFileLayout, record, *this);
    }
    UpdateData(FALSE);
}
