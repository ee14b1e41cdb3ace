#pragma once
// Support shared by every test executable.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Gives the test a private, empty per-user settings store for its lifetime,
// so no test reads or writes the user's real settings or another test's.
class SettingsSandbox {
public:
    SettingsSandbox();
    ~SettingsSandbox();
    SettingsSandbox(const SettingsSandbox&) = delete;
    SettingsSandbox& operator=(const SettingsSandbox&) = delete;

    // The folder that holds the store, and the file of the program's own settings
    // (<folder>/ZORVAN_DDS/vfocontrol.conf on Linux).
    QString folder() const { return m_dir.path(); }
    QString programSettingsFile() const;

private:
    QTemporaryDir m_dir;
};

// Collects what the serial link reports instead of showing it.
class LinkMessageRecorder {
public:
    LinkMessageRecorder();
    ~LinkMessageRecorder();
    LinkMessageRecorder(const LinkMessageRecorder&) = delete;
    LinkMessageRecorder& operator=(const LinkMessageRecorder&) = delete;

    QStringList texts;
    QStringList details;
};

// Runs the Qt event loop until pred() holds or timeoutMs passes; returns pred().
// Waits on events, never on a fixed sleep: the bound is generous for slow CI.
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000);

// Folder in the build tree for files a test leaves for people to look at
// (screenshots).
QString TestOutputFolder();

// An environment for a child process with nothing in it but the sanitizer
// settings of the sanitizer build: no display, no home, no locale.
QProcessEnvironment BareEnvironment();
