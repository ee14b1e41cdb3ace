#include "app/VfoControlApp.h"

#include "app/RigControlModule.h"
#include "app/StationHost.h"
#include "app/WebPage.h"
#include "dialog/VfoControlDlg.h"
#include "framework/UserSettings.h"
#include "vfo/PortMap.h"
#include "vfo/Station.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {
constexpr char kSection[] = "Settings";
constexpr char kComPortEntry[] = "COMPORT";

constexpr char kEnabledEntry[] = "Enabled";
// The web page's settings (app/WebSettings.h); the window stores only its switch.
constexpr char kWebSection[] = "Web";

QByteArray FixedFrequencyEntry(std::size_t n) {
    return "FixedFrequ" + QByteArray::number(static_cast<qulonglong>(n));
}

// A value of the store as this run found it. Another instance may store its
// own while this one runs, so at exit a value is written only when this run
// changed it, or when the store holds none yet (the first run fills the
// file): a value this run never touched does not undo what the other stored.
class Setting {
public:
    Setting(CWinApp& app, const char* section, QByteArray entry, UINT fallback)
        : m_app(app),
          m_section(section),
          m_entry(std::move(entry)),
          m_loaded(app.GetStoredProfileInt(m_section, m_entry.constData()).value_or(fallback)) {}

    UINT Loaded() const { return m_loaded; }

    void Store(UINT value) const {
        if (value != m_loaded || !m_app.GetStoredProfileInt(m_section, m_entry.constData()))
            m_app.WriteProfileInt(m_section, m_entry.constData(), static_cast<int>(value));
    }

private:
    CWinApp& m_app;
    const char* m_section;
    QByteArray m_entry;
    UINT m_loaded;
};
}  // namespace

BOOL CVfoControlApp::InitInstance() {
    SetRegistryKey("ZORVAN_DDS");
    Enable3dControlsStatic();
    // The devices of COM1..COM4 are kept in the program's one store, read
    // when a port is opened and stored at once (and checked) when one is set.
    SetPortSettings({UserSetting, StoreUserSettings});

    // The station outlives the window and rig control, its clients.
    Station station;
    CVfoControlDlg dlg(station);
    m_pMainWnd = &dlg;

    std::vector<Setting> memories;
    memories.reserve(std::size(kMemories));
    for (std::size_t n = 1; n <= std::size(kMemories); ++n)
        memories.emplace_back(*this, kSection, FixedFrequencyEntry(n), 0);
    const Setting comPort(*this, kSection, kComPortEntry, 1);
    const Setting rigControlEnabled(*this, kRigControlSection, kEnabledEntry, 0);

    // Stored values go in unchecked: a frequency above the limit is reported
    // by the dialog's next save exchange, a port other than 1..4 opens nothing.
    for (std::size_t i = 0; i < memories.size(); ++i)
        dlg.*kMemories[i].frequency = memories[i].Loaded();
    dlg.m_nComPort = static_cast<int>(comPort.Loaded());

    // Rig control is loaded when it is first wanted: now, when the command
    // line or the settings switch it on, else at the window's switch, which
    // it then takes over. A module that cannot be had leaves the program
    // without rig control, saying why on the status line; at start on stderr
    // too, for whoever asked for it there.
    StationHost host(station, this, [&dlg](bool on, const QString& text) {
        dlg.m_statusLine.SetRigControlChecked(on);
        dlg.m_statusLine.SetRigControlText(text);
    });
    std::unique_ptr<RigControlService> rigControl;
    bool switchedInWindow = false;
    QObject::connect(&dlg.m_statusLine, &CStatusLine::rigControlToggled, &dlg, [&](bool on) {
        if (!rigControl) return;
        switchedInWindow = true;
        rigControl->SetEnabled(on);
    });
    const auto load = [&](bool atStart) {
        QString why;
        if (const RigControlEntry* entry = RigControlEntryPoint(&why)) {
            rigControl.reset(entry->create(host, m_options));
        } else {
            const QString text = QStringLiteral("cannot start: %1").arg(why);
            dlg.m_statusLine.SetRigControlText(text);
            if (atStart)
                std::fprintf(stderr, "%s: rig control: %s\n", qPrintable(QCoreApplication::applicationName()),
                             qPrintable(text));
        }
        return rigControl != nullptr;
    };
    if (m_options.rigctl || rigControlEnabled.Loaded() != 0) {
        if (load(true)) rigControl->SetEnabled(true);
    } else {
        dlg.m_statusLine.SetRigControlText(QString::fromLatin1(kRigControlOffText));
        QObject::connect(&dlg.m_statusLine, &CStatusLine::rigControlToggled, &dlg, [&](bool on) {
            if (rigControl) return;
            if (!load(false)) {
                dlg.m_statusLine.SetRigControlChecked(false);
                return;
            }
            // Once more for the rig control just made, as if it had seen the click.
            emit dlg.m_statusLine.rigControlToggled(on);
        });
    }

    // The web page's row is always there, beside rig control's. Its server is
    // loaded when first wanted, as rig control's is: now, when the command
    // line or the settings switch it on, else at the row's switch. The row
    // shows the server's every change, and the link box its address.
    dlg.m_statusLine.ShowWebRow();
    const Setting webEnabled(*this, kWebSection, kEnabledEntry, 0);
    bool webSwitchedInWindow = false;
    QString webText;
    std::optional<WebPage> web;
    web.emplace(
        station, m_options, &WebEntryPoint,
        [&](bool on, const QString& text) {
            webText = text;
            dlg.m_statusLine.SetWebChecked(on);
            dlg.m_statusLine.SetWebText(text);
            dlg.m_statusLine.SetWebLink(web->PageUrl());
        },
        [](const QString& text) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(text));
        });
    dlg.m_statusLine.SetWebText(QString::fromLatin1(kWebOffText));
    QObject::connect(&dlg.m_statusLine, &CStatusLine::webToggled, &dlg, [&](bool on) {
        webSwitchedInWindow = true;
        web->SetEnabled(on);  // the row says how it went
    });
    if (WebWantedAtStart(m_options) && !web->SetEnabled(true))
        std::fprintf(stderr, "%s: web page: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(webText));

    // What the run keeps: the fields as the last data exchange left them,
    // whatever ended the run. Stored when the dialog has ended, or before,
    // at once, when the system ends the session.
    SetRunStore([&] {
        // Only the window's switch is stored; --rigctl holds for its run.
        if (rigControl && switchedInWindow) rigControlEnabled.Store(rigControl->IsEnabled() ? 1 : 0);
        // Likewise the web page's: --web holds for its run.
        if (webSwitchedInWindow) webEnabled.Store(web->IsEnabled() ? 1 : 0);
        for (std::size_t i = 0; i < memories.size(); ++i)
            memories[i].Store(dlg.*kMemories[i].frequency);
        // A port that never opened is not stored, so it is tried again next time.
        if (station.Link().HasOpened()) comPort.Store(static_cast<UINT>(dlg.m_nComPort));
    });

    // The store is let go while the dialog runs, so that the exit finds the
    // file as it is by then, with what other instances stored meanwhile.
    FlushProfile();
    // Once the modal run has begun, as if the user had clicked it first.
    if (m_options.readVfo) QTimer::singleShot(0, &dlg, &CVfoControlDlg::OnReadFromVfo);
    dlg.DoModal();
    StoreRun();
    web.reset();         // before the station it serves
    rigControl.reset();  // before the host and the station it serves

    m_pMainWnd = nullptr;
    return FALSE;
}
