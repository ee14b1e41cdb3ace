#pragma once
// The system's requests that the program end, taken into the event loop:
// SIGTERM (a shutdown, kill), SIGHUP (its terminal closed, the user logged
// out) and SIGINT (Ctrl+C). A signal handler can do next to nothing safely,
// so it only writes the signal's number to a pipe; a notifier on the pipe's
// other end passes it on from the event loop of the thread that made the
// QuitSignals, where the run can end in order.
//
// Unix only (its build compiles this file alone there): Windows ends a GUI
// program with messages to its windows, which Qt delivers as close events.

#include <functional>
#include <memory>

class QSocketNotifier;

class QuitSignals {
public:
    // Handles the three signals until destroyed, then gives them back their
    // former handlers. One that the program was started with ignored (nohup,
    // a background job) stays ignored. One object at a time.
    explicit QuitSignals(std::function<void(int signal)> onSignal);
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // False when no pipe could be had: the signals keep their former handlers.
    bool IsInstalled() const { return m_notifier != nullptr; }

private:
    void Drain();

    std::function<void(int)> m_onSignal;
    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
