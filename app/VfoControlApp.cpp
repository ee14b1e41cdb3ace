#include "app/VfoControlApp.h"

#include "app/RigControlModule.h"
#include "dialog/VfoControlDlg.h"

#include <QByteArray>

#include <memory>

namespace {
constexpr char kSection[] = "Settings";
constexpr char kComPortEntry[] = "COMPORT";

constexpr char kEnabledEntry[] = "Enabled";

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

    // Rig control is loaded when it is first wanted: now, when the command
    // line or the settings switch it on, else at the window's switch, which
    // it then takes over.
    std::unique_ptr<RigControlService> rigControl;
    const auto load = [&]() {
        QString why;
        if (const RigControlEntry* entry = RigControlEntryPoint(&why))
            rigControl.reset(entry->create(dlg, *this, m_options));
        else
            dlg.m_statusLine.SetRigControlText(QStringLiteral("cannot start: %1").arg(why));
        return rigControl != nullptr;
    };
    if (m_options.rigctl || GetProfileInt(kRigControlSection, kEnabledEntry, 0) != 0) {
        if (load()) rigControl->SetEnabled(true);
    } else {
        dlg.m_statusLine.SetRigControlText(QString::fromLatin1(kRigControlOffText));
        QObject::connect(&dlg.m_statusLine, &CStatusLine::rigControlToggled, &dlg, [&](bool on) {
            if (rigControl) return;
            if (!load()) {
                dlg.m_statusLine.SetRigControlChecked(false);
                return;
            }
            // Once more for the rig control just made, as if it had seen the click.
            emit dlg.m_statusLine.rigControlToggled(on);
        });
    }

    dlg.DoModal();

    // Only the window's switch is stored; --rigctl holds for its run.
    if (rigControl && rigControl->IsSwitchedInWindow())
        WriteProfileInt(kRigControlSection, kEnabledEntry, rigControl->IsEnabled() ? 1 : 0);
    rigControl.reset();  // before the dialog it serves

    // The fields as the last data exchange left them, whatever ended the run.
    for (int n = 1; n <= 10; ++n)
        WriteProfileInt(kSection, FixedFrequencyEntry(n).constData(),
                        static_cast<int>(dlg.*kMemories[n - 1].frequency));
    // A port that never opened is not stored, so it is tried again next time.
    if (dlg.m_link.HasOpened()) WriteProfileInt(kSection, kComPortEntry, dlg.m_nComPort);

    m_pMainWnd = nullptr;
    return FALSE;
}
