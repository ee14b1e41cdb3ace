#pragma once
// Windows programs run under Wine in the test's prefix (VFO_WINE_PREFIX),
// through tools/wine-run, from the Linux side: what the package and session
// checks share.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A first start makes the prefix: that alone may take minutes.
constexpr int kWineTimeoutMs = 300000;

QString Prefix();

// The environment of a program of the prefix: no WINEPATH of the caller's
// (wine-run sets the one a program of the build tree needs), no debug output.
QProcessEnvironment WineEnvironment();

// Starts a Windows program, not waited for. dllDirs are Linux folders its DLLs
// are in (a program of the build tree; an installed one needs none).
void StartWine(QProcess& process, const QStringList& arguments, const QStringList& dllDirs = {});

struct WineRun {
    int status = -1;  // -1: it did not end within kWineTimeoutMs, or crashed
    QByteArray output;
};

// Runs a Windows program to its end, in folder (Wine's current folder) when
// one is given.
WineRun RunWine(const QStringList& arguments, const QString& folder = {}, const QStringList& dllDirs = {});

// With "-k" ends every program of the prefix and its server; with "-w" waits
// for them to end (an installer hands over to another process and returns at
// once).
void WineServer(const char* option);
