#include "tests/support/TestSupport.h"

#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>

SettingsSandbox::SettingsSandbox() : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")) {
    EXPECT_TRUE(m_dir.isValid());
    // The program finds its settings file in the config home; a QSettings()
    // of a test finds the same file through the paths.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

SettingsSandbox::~SettingsSandbox() {
    if (m_oldConfigHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
}

QString SettingsSandbox::programSettingsFile() const {
    return m_dir.path() + QStringLiteral("/ZORVAN_DDS/vfocontrol.conf");
}

LinkMessageRecorder::LinkMessageRecorder() {
    SetLinkMessageSink([this](const QString& text, const QString& detail) {
        texts << text;
        details << detail;
    });
}

LinkMessageRecorder::~LinkMessageRecorder() {
    SetLinkMessageSink({});
}

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!pred()) QThread::msleep(1);
    }
    return true;
}

QString TestOutputFolder() {
    // CTest runs each test in its build folder: the files land beside it.
    QString dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    return dir;
}
