// "Read from File" on any file: the bytes are written to a file, the file
// dialog answers with it, and the dialog's own handler reads and decodes it.

#include "dialog/VfoControlDlg.h"
#include "framework/FileDialog.h"
#include "fuzz/DataFileInput.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzDialog.h"
#include "res/resource.h"
#include "vfo/VfoLayouts.h"

#include <QTemporaryDir>

namespace {

// The file every input is written to; the file dialog always chooses it.
const QString& InputFile() {
    static const QString path = [] {
        static QTemporaryDir* dir = new QTemporaryDir;
        QString file = dir->filePath(QStringLiteral("input.vfo"));
        AfxSetFileDialogHandler([file](const FileDialogRequest&) { return FileDialogReply{IDOK, file}; });
        return file;
    }();
    return path;
}

// What the file cannot hold, and a different band table to start from.
void Prepare(CVfoControlDlg& dlg) {
    dlg.m_vfo = PreparedState();
    dlg.m_nVfo7MHz = 8000000;
}

// The fields the file does not hold keep their values.
void CheckRestKept(const CVfoControlDlg& dlg) {
    FUZZ_CHECK(dlg.m_vfo.pttToGround == 1 && dlg.m_vfo.clockTrim == 99 && dlg.m_vfo.frequency == 7050000);
    FUZZ_CHECK(dlg.m_vfo.trxSplit == 1 && dlg.m_vfo.twoVfo == 0 && dlg.m_nVfo7MHz == 8000000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    CVfoControlDlg& dlg = FuzzDialog();
    WriteInput(InputFile(), data, size);
    Prepare(dlg);
    const VfoRecord before = WriteRecord(kDataFileLayout, dlg.m_vfo);
    // Typed, not yet taken in: a refused file leaves it on screen.
    const QString typed = QStringLiteral("123");
    dlg.SetDlgItemText(IDC_CORR_A, typed);
    TakeFuzzMessages();

    dlg.OnReadFromFile();

    const std::vector<MessageBoxRequest> messages = TakeFuzzMessages();
    CheckRestKept(dlg);
    if (size < static_cast<std::size_t>(kRecordLength)) {
        // Too short: one error naming the file, and no value changed.
        FUZZ_CHECK(messages.size() == 1);
        FUZZ_CHECK((messages.front().type & MB_ICONSTOP) != 0);
        FUZZ_CHECK(messages.front().text.contains(QStringLiteral("input.vfo")));
        FUZZ_CHECK(WriteRecord(kDataFileLayout, dlg.m_vfo) == before);
        FUZZ_CHECK(dlg.GetDlgItemText(IDC_CORR_A) == typed);
        return 0;
    }
    // Whole (longer files by their first 64 bytes): the table is taken and shown.
    FUZZ_CHECK(messages.empty());
    FUZZ_CHECK(WriteRecord(kDataFileLayout, dlg.m_vfo) == Normalised(data));
    FUZZ_CHECK(ControlsShowBandTable(dlg));
    return 0;
}
