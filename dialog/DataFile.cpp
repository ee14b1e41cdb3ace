// "Store to File" and "Read from File": the band table and the tuning limits in
// a 64-byte ".vfo" file (vfo/VfoFile.h).

#include "dialog/VfoControlDlg.h"

#include "framework/FileDialog.h"
#include "res/resource.h"
#include "vfo/VfoFile.h"

#include <QDir>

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
    // Nothing is stored unless the whole table was taken in: the file would
    // hold a refused value, or one the screen no longer shows. The
    // exchange's message and focus say what to correct. A refusal after the
    // table (the clock trim, the calculator's VFO) does not touch the file.
    UpdateData(TRUE);
    const bool wholeTable = TookIn({IDC_MIN_FREQ, IDC_MAX_FREQ}) &&
                            std::all_of(kBands.begin(), kBands.end(), [this](const Band& band) {
                                return TookIn({band.corrId, band.subId});
                            });
    if (!wholeTable) return;

    CFileDialog dialog(FALSE, kDefaultExtension, kDefaultFileName, kFileDialogFlags, kFileFilter);
    if (dialog.DoModal() != IDOK) return;
    const QString path = dialog.GetPathName();
    QString reason;
    if (!WriteVfoFile(path, m_vfo, reason)) {
        ReportFileError(QStringLiteral("Could not store the VFO data in %1."), path, reason,
                        QStringLiteral("A file already there is left as it was."));
        return;
    }
    RememberFileFolder(path);
}

void CVfoControlDlg::OnReadFromFile() {
    // No exchange first: whatever was typed since the last one is replaced below.
    CFileDialog dialog(TRUE, QString(), QString(), kFileDialogFlags, kFileFilter);
    if (dialog.DoModal() == IDOK) {
        const QString path = dialog.GetPathName();
        QString reason;
        if (!ReadVfoFile(path, m_vfo, reason)) {
            ReportFileError(QStringLiteral("Could not read the VFO data from %1."), path, reason,
                            QStringLiteral("No value was changed."));
            return;
        }
        RememberFileFolder(path);
    }
    UpdateData(FALSE);
}
