#include "app/VfoControlApp.h"

#include "dialog/VfoControlDlg.h"

#include <QByteArray>

namespace {
constexpr char kSection[] = "Settings";
constexpr char kComPortEntry[] = "COMPORT";

QByteArray FixedFrequencyEntry(int n) {
    return "FixedFrequ" + QByteArray::number(n);
}
}  // namespace

BOOL CVfoControlApp::InitInstance() {
    SetRegistryKey("ZORVAN_DDS");
    Enable3dControlsStatic();

    CVfoControlDlg dlg;
    m_pMainWnd = &dlg;

    // Stored values go in unchecked: a frequency above the limit is reported
    // by the dialog's next save exchange, a port other than 1..4 opens nothing.
    for (int n = 1; n <= 10; ++n)
        dlg.*kMemories[n - 1].frequency = GetProfileInt(kSection, FixedFrequencyEntry(n).constData(), 0);
    dlg.m_nComPort = static_cast<int>(GetProfileInt(kSection, kComPortEntry, 1));

    dlg.DoModal();

    // The fields as the last data exchange left them, whatever ended the run.
    for (int n = 1; n <= 10; ++n)
        WriteProfileInt(kSection, FixedFrequencyEntry(n).constData(),
                        static_cast<int>(dlg.*kMemories[n - 1].frequency));
    // A port that never opened is not stored, so it is tried again next time.
    if (dlg.m_link.HasOpened()) WriteProfileInt(kSection, kComPortEntry, dlg.m_nComPort);

    m_pMainWnd = nullptr;
    return FALSE;
}
