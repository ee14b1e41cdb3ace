#include "tests/support/TestSupport.h"

#include "link/SerialLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QThread>

SettingsSandbox::SettingsSandbox() {
    EXPECT_TRUE(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

SettingsSandbox::~SettingsSandbox() = default;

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
    // In the build tree, wherever the test is started from.
    QString dir = QStringLiteral(VFO_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QProcessEnvironment BareEnvironment() {
    QProcessEnvironment environment;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    return environment;
}
