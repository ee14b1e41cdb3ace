#include "app/VfoControlApp.h"

#include "app/RigControl.h"
#include "dialog/VfoControlDlg.h"

#include <QByteArray>

#include <optional>

namespace {
constexpr char kSection[] = "Settings";
constexpr char kComPortEntry[] = "COMPORT";

constexpr char kRigControlSection[] = "RigControl";
constexpr char kEnabledEntry[] = "Enabled";
constexpr char kAddressEntry[] = "Address";
constexpr char kPortEntry[] = "Port";

QByteArray FixedFrequencyEntry(int n) {
    return "FixedFrequ" + QByteArray::number(n);
}

// Where rig control listens: the command line's choice, else the stored one.
// A stored address or port that cannot be one counts as missing, so a typo
// in the file never opens the VFO to more than loopback.
RigctlConfig RigControlConfig(CWinApp& app, const RunOptions& options) {
    RigctlConfig config;
    const std::optional<QHostAddress> stored =
        ListenAddress(app.GetProfileString(kRigControlSection, kAddressEntry, config.address.toString()));
    if (stored) config.address = *stored;
    const UINT port = app.GetProfileInt(kRigControlSection, kPortEntry, config.port);
    if (port >= 1 && port <= 65535) config.port = static_cast<quint16>(port);
    if (options.rigctlAddress) config.address = *options.rigctlAddress;
    if (options.rigctlPort) config.port = *options.rigctlPort;
    return config;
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

    RigControl rigControl(dlg, RigControlConfig(*this, m_options));
    rigControl.SetEnabled(m_options.rigctl || GetProfileInt(kRigControlSection, kEnabledEntry, 0) != 0);

    dlg.DoModal();

    // Only the window's switch is stored; --rigctl holds for its run.
    if (rigControl.IsSwitchedInWindow())
        WriteProfileInt(kRigControlSection, kEnabledEntry, rigControl.IsEnabled() ? 1 : 0);

    // The fields as the last data exchange left them, whatever ended the run.
    for (int n = 1; n <= 10; ++n)
        WriteProfileInt(kSection, FixedFrequencyEntry(n).constData(),
                        static_cast<int>(dlg.*kMemories[n - 1].frequency));
    // A port that never opened is not stored, so it is tried again next time.
    if (dlg.m_link.HasOpened()) WriteProfileInt(kSection, kComPortEntry, dlg.m_nComPort);

    m_pMainWnd = nullptr;
    return FALSE;
}
