// "Read from File" on any file: the bytes are written to a file, the file
// dialog answers with it, and the dialog's own handler reads and decodes it.

#include "dialog/VfoControlDlg.h"
#include "framework/FileDialog.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzDialog.h"
#include "res/resource.h"
#include "vfo/VfoLayouts.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>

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

void WriteInput(const unsigned char* data, std::size_t size) {
    QFile file(InputFile());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
               static_cast<qint64>(size));
}

// What the file cannot hold, and a different band table to start from.
void Prepare(CVfoControlDlg& dlg) {
    VfoRecord start{};
    for (std::size_t i = 0; i < start.size(); ++i)
        start[i] = static_cast<std::uint8_t>(0xA5 ^ (7 * i));
    ReadRecord(kDataFileLayout, start, dlg.m_vfo);
    dlg.m_vfo.pttToGround = 1;
    dlg.m_vfo.clockTrim = 99;
    dlg.m_vfo.frequency = 7050000;
    dlg.m_vfo.trxSplit = 1;
    dlg.m_vfo.twoVfo = 0;
    dlg.m_nVfo7MHz = 8000000;
}

// The fields the file does not hold keep their values.
void CheckRestKept(const CVfoControlDlg& dlg) {
    FUZZ_CHECK(dlg.m_vfo.pttToGround == 1 && dlg.m_vfo.clockTrim == 99 && dlg.m_vfo.frequency == 7050000);
    FUZZ_CHECK(dlg.m_vfo.trxSplit == 1 && dlg.m_vfo.twoVfo == 0 && dlg.m_nVfo7MHz == 8000000);
}

// The file's first 64 bytes as the dialog would store them again: a flag
// byte keeps bit 0, the padding byte is 0, every other byte is a number's.
VfoRecord Normalised(const unsigned char* data) {
    VfoRecord record{};
    std::copy(data, data + kRecordLength, record.begin());
    for (int flag = 44; flag <= 54; ++flag)
        record[static_cast<std::size_t>(flag)] &= 1;
    record[55] = 0;
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    CVfoControlDlg& dlg = FuzzDialog();
    WriteInput(data, size);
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
