#pragma once
// The far end of the serial line in the link tests: a pseudo-terminal whose
// slave the link opens as its COM port and whose master the test reads and
// writes, from the GUI thread or from a thread of its own while the GUI thread
// blocks in a read.

#include <QByteArray>
#include <QString>

#include <functional>
#include <thread>

class PtyPeer {
public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return m_master >= 0 && m_slave >= 0; }
    QString devicePath() const { return m_path; }

    // A descriptor of the slave, opened before the link takes the port, so the
    // line settings can be read back while the link holds it exclusively.
    int slaveFd() const { return m_slave; }

    // What has arrived from the link so far, without waiting.
    QByteArray ReadAvailable();

    // Runs the event loop (the link's queued writes go out from there) until n
    // bytes have arrived or timeoutMs passed; returns all that arrived.
    QByteArray CollectOnGuiThread(int n, int timeoutMs = 10000);

    // Waits, blocking, until n bytes have arrived or timeoutMs passed. For the
    // peer's own thread.
    QByteArray Await(int n, int timeoutMs = 10000);

    void Write(const QByteArray& bytes);

    // The far end goes away: master and slave closed, the link's port hung up.
    void HangUp();

    // Runs fn on a thread of its own; joined by Join() or the destructor.
    void Serve(std::function<void(PtyPeer&)> fn);
    void Join();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::thread m_thread;
};
