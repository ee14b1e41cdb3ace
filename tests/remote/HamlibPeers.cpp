#include "tests/remote/HamlibPeers.h"

#include <QTcpServer>

ProcessRun RunToEnd(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    ProcessRun run;
    if (!process.waitForStarted(kProcessBound)) return run;
    const bool ended = WaitUntil([&] { return process.state() == QProcess::NotRunning; }, kProcessBound);
    if (!ended) {
        process.kill();
        process.waitForFinished(kProcessBound);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

ProcessRun Rigctl(quint16 port, const QStringList& commands) {
    return RunToEnd(QStringLiteral("rigctl"),
                    QStringList{QStringLiteral("-m"), QStringLiteral("2"), QStringLiteral("-r"),
                                QStringLiteral("127.0.0.1:%1").arg(port)} +
                        commands);
}

ProcessRun HamlibSession(quint16 port, const QStringList& script) {
    return RunToEnd(QStringLiteral(HAMLIB_SESSION_EXECUTABLE), QStringList{QString::number(port)} + script);
}

std::string WsjtxTranscript() {
    const std::string poll =
        "get_freq 0 14076000\n"
        "get_mode 0 PKTUSB\n"
        "get_ptt 0 0\n"
        "get_split_vfo 0 0 VFOA\n"
        "get_powerstat 0 1\n";
    return "open 0\n"
           "get_vfo 0 VFOA\n"
           "get_split_vfo 0 0 VFOA\n"
           "get_freq 0 14074000\n"
           "set_freq 0\n"
           "get_freq 0 14076000\n"
           "set_mode 0\n" +
           poll + poll;
}

DummyRigctld::DummyRigctld() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return;
    port = probe.serverPort();
    probe.close();
    process.start(QStringLiteral("rigctld"),
                  {QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("-T"),
                   QStringLiteral("127.0.0.1"), QStringLiteral("-t"), QString::number(port)});
}

DummyRigctld::~DummyRigctld() {
    process.kill();
    process.waitForFinished(kProcessBound);
}

bool DummyRigctld::WaitListening() {
    return WaitUntil(
               [this] {
                   if (process.state() == QProcess::NotRunning) return true;
                   RigctlClient client;
                   return client.Connect(port) && client.Ask("f\n", "\n").size() > 1;
               },
               kProcessBound) &&
           process.state() == QProcess::Running;
}

QByteArray DummyRigctld::AskLong(const QByteArray& request, int count) {
    QByteArray answer;
    for (int attempt = 0; attempt < kAttempts && answer.count("RPRT ") != count; ++attempt) {
        if (!m_client || m_client->socket.state() != QAbstractSocket::ConnectedState) {
            m_client = std::make_unique<RigctlClient>();
            if (!m_client->Connect(port)) continue;
        }
        answer = m_client->AskLong(request, count);
    }
    return answer;
}

ProcessRun DummyRigctld::RunRigctl(const QStringList& commands) {
    ProcessRun run;
    for (int attempt = 0; attempt < kAttempts && run.exitCode != 0; ++attempt)
        run = Rigctl(port, commands);
    return run;
}
