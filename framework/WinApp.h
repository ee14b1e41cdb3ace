#pragma once
// The application object: one global instance, constructed before main runs;
// AfxWinMain brings up Qt and calls InitInstance, and the process ends when it
// returns (the program has no message loop besides its modal dialog's).

#include "framework/Afx.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QWidget;

// Told when the settings cannot be stored: %1 the file (or registry key), %2
// why, in the system's words.
inline constexpr char kMsgSettingsNotSaved[] =
    "The settings could not be saved to %1: %2. The previous settings were kept.";
// That message for the store and reason.
QString SettingsNotSavedText(QString reason);

class CWinApp {
public:
    // No name: the application takes its name from the executable's base name.
    explicit CWinApp(const char* pszAppName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return FALSE; }

    // Chooses the per-user settings store under the given company key:
    // HKEY_CURRENT_USER\Software\<key>\<application> on Windows, an INI file
    // <config home>/<key>/<application>.conf elsewhere.
    void SetRegistryKey(const char* pszRegistryKey);

    // The stored 32-bit integer, or nDefault when the value is missing or is
    // not a 32-bit integer.
    UINT GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault);
    // The same without a default: nothing when there is no such integer.
    std::optional<UINT> GetStoredProfileInt(const char* pszSection, const char* pszEntry);
    // Stores the value, creating keys as needed. What is stored reaches the
    // file with the next FlushProfile, which AfxWinMain does when
    // InitInstance returns; until then the profile reads it back.
    BOOL WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue);
    // The stored text, or pszDefault when the value is missing.
    QString GetProfileString(const char* pszSection, const char* pszEntry, const QString& pszDefault);
    // Writes the stored values out and lets go of the store (the next
    // profile call opens it again). When the store cannot be written it says
    // so in a message naming the file and why (kMsgSettingsNotSaved), leaves
    // the file as it was and returns FALSE; the values are dropped.
    BOOL FlushProfile();

    // Ends the run as the main window's close box does, whatever is open
    // above it: every menu is closed, every message box and dialog there is
    // cancelled, and none opens any more (each answers at once as if
    // cancelled). A wait the main window holds its end for (CDialog::EndHold)
    // is let finish, and the run ends right after it. InitInstance then
    // stores the settings as after any run.
    void EndRun();
    bool IsEnding() const { return m_bEnding; }

    // What the run stores as it ends, as InitInstance gives it while its
    // dialog runs. StoreRun calls it once and forgets it: InitInstance when
    // the dialog has ended, or EndSession before.
    void SetRunStore(std::function<void()> store);
    void StoreRun();

    // The system's request that the program end (a signal on Unix, the end
    // of the session on Windows): ends the run (EndRun) and stores it at
    // once, flushed, as the close box would have had it stored; no value
    // being typed is taken in. Windows ends the process as soon as it is
    // told the session ends, before the run could unwind to its own store.
    void EndSession();

    // Three-dimensional controls are what every current platform draws.
    void Enable3dControlsStatic() {}

    QString m_pszAppName;
    QString m_pszRegistryKey;
    QWidget* m_pMainWnd = nullptr;

private:
    // One settings object for the run, so the store is read once; it is
    // only read. Opening it tells, once, of a settings file that cannot be
    // used.
    QSettings& Profile();
    // The value as this run stored it, else as the store holds it.
    QVariant ProfileValue(const QString& key);
    std::unique_ptr<QSettings> m_profile;
    // What the next flush stores, written once, over what the store holds
    // by then.
    QVariantMap m_changes;
    bool m_bRefusalTold = false;
    bool m_bEnding = false;
    std::function<void()> m_runStore;
};

// Runs the application: Qt start-up, application name from argv[0],
// InitInstance. The system's requests to end (SIGTERM, SIGHUP and SIGINT on
// Unix, the end of the session on Windows) end the run and store its
// settings (EndSession) from the event loop. Returns the process exit code,
// 0 after a run so ended too.
int AfxWinMain(int argc, char* argv[]);
