#include "tests/windows/WineDriver.h"

#include <gtest/gtest.h>

QString Prefix() {
    return qEnvironmentVariable("VFO_WINE_PREFIX");
}

QProcessEnvironment WineEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WINEPATH"));
    environment.insert(QStringLiteral("WINEPREFIX"), Prefix());
    environment.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
    return environment;
}

void StartWine(QProcess& process, const QStringList& arguments, const QStringList& dllDirs) {
    process.setProcessEnvironment(WineEnvironment());
    process.setProgram(QStringLiteral(VFO_WINE_RUN));
    process.setArguments(QStringList{Prefix()} + dllDirs + QStringList{QStringLiteral("--")} + arguments);
    process.start();
}

WineRun RunWine(const QStringList& arguments, const QString& folder, const QStringList& dllDirs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    StartWine(process, arguments, dllDirs);
    if (!process.waitForFinished(kWineTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

void WineServer(const char* option) {
    QProcess server;
    server.setProcessEnvironment(WineEnvironment());
    server.start(QStringLiteral("wineserver"), {QString::fromLatin1(option)});
    EXPECT_TRUE(server.waitForFinished(kWineTimeoutMs)) << "wineserver " << option;
}
