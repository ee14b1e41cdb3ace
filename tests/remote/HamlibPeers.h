#pragma once
// Debian's Hamlib as a test peer: its rigctl and a small client of libhamlib
// (hamlib_session) run to their end against a server on loopback, and its
// rigctld with the dummy rig on a free port. Every wait is bounded.

#include "tests/remote/RigctlClient.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

constexpr int kProcessBound = 30000;  // ms; each of them starts in well under a second

struct ProcessRun {
    int exitCode = -1;  // -1: it did not start, crashed or did not end in time
    QString out;
    QString err;
};

// Runs a Hamlib client to its end while the event loop serves our server.
ProcessRun RunToEnd(const QString& program, const QStringList& args);

// rigctl -m 2 -r 127.0.0.1:port with the commands.
ProcessRun Rigctl(quint16 port, const QStringList& commands);

// hamlib_session port with the script (see hamlib_session.cpp).
ProcessRun HamlibSession(quint16 port, const QStringList& script);

// What hamlib_session's wsjtx script prints against a rig on 14 074 000 Hz
// that takes every call: it tunes to 14 076 000 Hz and polls twice.
std::string WsjtxTranscript();

// Hamlib's own server with its dummy rig on a free loopback port, stopped and
// reaped with the test.
class DummyRigctld {
public:
    DummyRigctld();
    ~DummyRigctld();
    DummyRigctld(const DummyRigctld&) = delete;
    DummyRigctld& operator=(const DummyRigctld&) = delete;

    // Up once it answers: for a moment it takes connections and drops them.
    bool WaitListening();

    // rigctld 4.5.4 now and then drops a connection it has just taken, the
    // more often the faster connections come: what got no answer is asked
    // again on a new connection.
    static constexpr int kAttempts = 3;

    QByteArray AskLong(const QByteArray& request, int count);
    ProcessRun RunRigctl(const QStringList& commands);

    QProcess process;
    quint16 port = 0;

private:
    std::unique_ptr<RigctlClient> m_client;
};
