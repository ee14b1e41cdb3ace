// The port map goes through the store the application hands the core, under
// the keys "Ports/COM1".."Ports/COM4", and nowhere else; without a store every
// name stands for the platform's default and nothing is kept.

#include "vfo/PortMap.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// A store of the test's own, which records what the core asks of it.
struct RecordingStore {
    QVariantMap held;
    QStringList read;
    QString refusal;

    PortSettings Doors() {
        return {[this](const QString& key) {
                    read << key;
                    return held.value(key);
                },
                [this](const QVariantMap& values) {
                    if (!refusal.isEmpty()) return refusal;
                    for (auto value = values.cbegin(); value != values.cend(); ++value)
                        held.insert(value.key(), value.value());
                    return QString();
                }};
    }
};

class PortMap : public ::testing::Test {
protected:
    ~PortMap() override { SetPortSettings({}); }
    RecordingStore store;
};

QString Default(int n) {
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(n);
#else
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
#endif
}

TEST_F(PortMap, NamesAreReadAndStoredUnderTheirPortsKeys) {
    SetPortSettings(store.Doors());
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(PortDevice(QStringLiteral("COM%1").arg(n)), Default(n)) << "nothing stored: the default";
    EXPECT_EQ(store.read, (QStringList{"Ports/COM1", "Ports/COM2", "Ports/COM3", "Ports/COM4"}));

    EXPECT_EQ(SetPortDevice(QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB7")), QString());
    EXPECT_EQ(store.held, (QVariantMap{{"Ports/COM3", QStringLiteral("/dev/ttyUSB7")}}));
    EXPECT_EQ(PortDevice(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB7"));
    EXPECT_EQ(PortDevice(QStringLiteral("COM2")), Default(2));
}

TEST_F(PortMap, AStoreThatRefusesSaysWhyAndKeepsWhatItHeld) {
    store.held.insert(QStringLiteral("Ports/COM1"), QStringLiteral("/dev/ttyACM0"));
    store.refusal = QStringLiteral("No space left on device");
    SetPortSettings(store.Doors());
    EXPECT_EQ(SetPortDevice(QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0")), store.refusal);
    EXPECT_EQ(PortDevice(QStringLiteral("COM1")), QStringLiteral("/dev/ttyACM0"));
}

TEST_F(PortMap, WithoutAStoreEveryNameIsItsDefaultAndNothingIsKept) {
    SetPortSettings({});
    EXPECT_EQ(PortDevice(QStringLiteral("COM2")), Default(2));
    EXPECT_FALSE(SetPortDevice(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB0")).isEmpty());
    EXPECT_EQ(PortDevice(QStringLiteral("COM2")), Default(2));
}

}  // namespace
