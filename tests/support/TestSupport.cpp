#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QThread>

#include <optional>

SettingsSandbox::SettingsSandbox() {
    EXPECT_TRUE(m_dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

SettingsSandbox::~SettingsSandbox() = default;

QString SettingsSandbox::programSettingsFile() const {
    return m_dir.path() + QStringLiteral("/ZORVAN_DDS/vfocontrol.conf");
}

LinkMessageRecorder::LinkMessageRecorder(VfoLink& link) {
    QObject::connect(&link, &VfoLink::reported, &link, [this](const QString& text, const QString& detail) {
        texts << text;
        details << detail;
    });
}

ReadResult AwaitRead(VfoLink& link, int timeoutMs) {
    std::optional<ReadResult> result;
    const QMetaObject::Connection connection = QObject::connect(
        &link, &VfoLink::readFinished, &link, [&result](const ReadResult& r) { result = r; });
    EXPECT_TRUE(link.StartRead()) << "a read was already waiting";
    EXPECT_TRUE(WaitUntil([&result] { return result.has_value(); }, timeoutMs)) << "the read did not end";
    QObject::disconnect(connection);
    return result.value_or(ReadResult{});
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
