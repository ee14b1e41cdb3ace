#pragma once
// The application object: one global instance, constructed before main runs;
// AfxWinMain brings up Qt and calls InitInstance, and the process ends when it
// returns (the program has no message loop besides its modal dialog's).

#include "framework/Afx.h"
#include "framework/UserSettingsProfile.h"

#include <QString>

#include <functional>

class QWidget;

// The profile (GetProfileInt, WriteProfileInt, FlushProfile ...) lives
// without widgets (UserProfile); here what it has to tell shows in a message
// box, and AfxWinMain flushes it when InitInstance returns.
class CWinApp : public UserProfile {
public:
    // No name: the application takes its name from the executable's base name.
    explicit CWinApp(const char* pszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return FALSE; }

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
    QWidget* m_pMainWnd = nullptr;

private:
    bool m_bEnding = false;
    std::function<void()> m_runStore;
};

// Runs the application: Qt start-up, application name from argv[0],
// InitInstance. The system's requests to end (SIGTERM, SIGHUP and SIGINT on
// Unix, the end of the session on Windows) end the run and store its
// settings (EndSession) from the event loop. Returns the process exit code,
// 0 after a run so ended too.
int AfxWinMain(int argc, char* argv[]);
