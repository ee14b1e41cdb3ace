#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

#include <optional>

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

void SendWheel(QWidget& target, QPoint at, int delta) {
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&target, &event);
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

const char* NameOf(NotAFile kind) {
    constexpr const char* kNames[] = {"Fifo", "Folder", "Socket", "LinkToDevice"};
    return kNames[static_cast<int>(kind)];
}

const char* WordInReason(NotAFile kind) {
    constexpr const char* kWords[] = {"FIFO", "folder", "socket", "device"};
    return kWords[static_cast<int>(kind)];
}

void PrintTo(NotAFile kind, std::ostream* os) {
    *os << NameOf(kind);
}

QStringList EntriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
}

QByteArray FileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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
