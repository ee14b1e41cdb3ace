#pragma once
// The system's requests that the program end, brought to the run as one call
// from the event loop of the thread that made the QuitRequests: on Unix
// SIGTERM, SIGHUP and SIGINT (a shutdown, a log-out or closed terminal,
// Ctrl+C; see QuitSignals), on Windows the end of the session (a log-off, a
// restart or a shutdown, told by WM_ENDSESSION). Windows ends the process as
// soon as that message has been answered, so what the run keeps must be
// stored within the call, not after the run has unwound.
//
// One file per platform behind this header: QuitRequestsUnix.cpp,
// QuitRequestsWindows.cpp.

#include <functional>
#include <memory>

class QuitRequests {
public:
    // onQuit is called once for each request (Windows asks once).
    explicit QuitRequests(std::function<void()> onQuit);
    ~QuitRequests();
    QuitRequests(const QuitRequests&) = delete;
    QuitRequests& operator=(const QuitRequests&) = delete;

private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};
