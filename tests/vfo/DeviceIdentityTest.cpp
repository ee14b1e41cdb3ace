// Which device sits behind a path, from a device tree made in a temporary
// folder as the kernel lays it out, and the rule for opening a device that
// appears where a lost one was.

#include "vfo/DeviceIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Every field, in order, so that a difference shows by value.
std::vector<std::string> Fields(const DeviceIdentity& id) {
    std::vector<std::string> fields;
    for (const QString* field :
         {&id.vendorId, &id.productId, &id.serialNumber, &id.interfaceNumber, &id.manufacturer, &id.product})
        fields.push_back(field->toStdString());
    return fields;
}

// A device tree (the part under /sys that names tty devices and their USB
// ancestors) and the /dev nodes that stand for them, as plain files.
class DeviceTree : public ::testing::Test {
protected:
    QString Sys() const { return dir.filePath(QStringLiteral("sys")); }

    void Write(const QString& path, const QByteArray& text) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A USB device at devices/<usb>, with the attributes given (a null one is
    // left out), and its interface 1-2:1.<n>.
    QString AddUsbDevice(const QString& usb, const char* vendor, const char* product, const char* serial,
                         const char* manufacturer, const char* name, const char* interfaceNumber) {
        const QString device = Sys() + QStringLiteral("/devices/pci0000:00/usb1/") + usb;
        const std::pair<const char*, const char*> attributes[] = {
            {"idVendor", vendor},           {"idProduct", product}, {"serial", serial},
            {"manufacturer", manufacturer}, {"product", name},
        };
        for (const auto& [file, value] : attributes)
            if (value) Write(device + QLatin1Char('/') + QLatin1String(file), QByteArray(value) + '\n');
        QString interface = QStringLiteral("%1/%2:1.%3").arg(device, usb, QLatin1String(interfaceNumber));
        Write(interface + QStringLiteral("/bInterfaceNumber"), QByteArray("0") + interfaceNumber + '\n');
        return interface;
    }

    // class/tty/<tty>/device -> portDevice, and a node /dev/<tty>.
    QString AddTty(const QString& tty, const QString& portDevice) {
        EXPECT_TRUE(QDir().mkpath(portDevice));
        const QString classDir = Sys() + QStringLiteral("/class/tty/") + tty;
        EXPECT_TRUE(QDir().mkpath(classDir));
        EXPECT_TRUE(QFile::link(portDevice, classDir + QStringLiteral("/device")));
        QString node = dir.filePath(QStringLiteral("dev/") + tty);
        Write(node, {});
        return node;
    }

    QTemporaryDir dir;
};

TEST_F(DeviceTree, AUsbAdapterIsKnownByItsIdsSerialNumberAndPortThroughAnyLinkToIt) {
    const QString interface =
        AddUsbDevice(QStringLiteral("1-2"), "0403", "6001", "A50285BI", "FTDI", "FT232R USB UART", "0");
    const QString node = AddTty(QStringLiteral("ttyUSB0"), interface + QStringLiteral("/ttyUSB0"));
    const QString byId = dir.filePath(QStringLiteral("dev/serial/by-id/usb-FTDI_FT232R-if00-port0"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(byId).path()));
    ASSERT_TRUE(QFile::link(node, byId));

    const DeviceIdentity expected{"0403", "6001", "A50285BI", "00", "FTDI", "FT232R USB UART"};
    EXPECT_EQ(Fields(IdentityOf(node, Sys())), Fields(expected));
    EXPECT_EQ(Fields(IdentityOf(byId, Sys())), Fields(expected));
    EXPECT_EQ(expected.Describe(), QStringLiteral("FTDI FT232R USB UART (0403:6001, serial A50285BI)"));
}

// An ACM modem's tty hangs on the interface itself; a cheap adapter has no
// serial number; the strings are the device's own and may hold anything.
TEST_F(DeviceTree, TheInterfaceMayBeThePortAndStringsMayBeMissingOrHostile) {
    const QString acm = AddUsbDevice(QStringLiteral("1-3"), "2341", "0043", nullptr, "Evil\nCorp\t&",
                                     "Evil\nCorp\t& Uno\x01", "2");
    const DeviceIdentity identity = IdentityOf(AddTty(QStringLiteral("ttyACM0"), acm), Sys());
    EXPECT_EQ(Fields(identity), Fields({"2341", "0043", "", "02", "Evil Corp &", "Evil Corp & Uno"}));
    EXPECT_EQ(identity.Describe(), QStringLiteral("Evil Corp & Uno (2341:0043)"));
}

TEST_F(DeviceTree, WhatIsNoUsbDeviceHasNoIdentity) {
    const QString uart =
        AddTty(QStringLiteral("ttyS0"), Sys() + QStringLiteral("/devices/platform/serial8250/tty/ttyS0"));
    Write(dir.filePath(QStringLiteral("dev/pts/5")), {});  // a pseudo-terminal: no class/tty entry
    const QString cases[] = {uart, dir.filePath(QStringLiteral("dev/pts/5")),
                             dir.filePath(QStringLiteral("dev/ttyUSB9"))};
    for (const QString& path : cases) {
        const DeviceIdentity identity = IdentityOf(path, Sys());
        EXPECT_FALSE(identity.IsKnown()) << path.toStdString();
        EXPECT_TRUE(identity.Describe().isEmpty()) << path.toStdString();
    }
    // A tree that is not there at all (another system) says nothing either.
    EXPECT_FALSE(IdentityOf(uart, dir.filePath(QStringLiteral("no-sys"))).IsKnown());
}

struct ReopenCase {
    const char* name;
    DeviceIdentity lost, found;
    bool stableName;  // the lost device's path was a link
    bool mayReopen;
};

const DeviceIdentity kFtdi{"0403", "6001", "A50285BI", "00", "FTDI", "FT232R USB UART"};

DeviceIdentity With(DeviceIdentity id, QString DeviceIdentity::*field, const char* value) {
    id.*field = QString::fromLatin1(value);
    return id;
}

const ReopenCase kReopenCases[] = {
    {"SameAdapter", kFtdi, kFtdi, false, true},
    {"SameAdapterOtherStrings", kFtdi, With(kFtdi, &DeviceIdentity::product, "renamed"), false, true},
    {"OtherSerialNumber", kFtdi, With(kFtdi, &DeviceIdentity::serialNumber, "B7"), true, false},
    {"OtherPortOfTheAdapter", kFtdi, With(kFtdi, &DeviceIdentity::interfaceNumber, "01"), true, false},
    {"OtherProduct", kFtdi, With(kFtdi, &DeviceIdentity::productId, "6015"), true, false},
    {"OtherVendor", kFtdi, With(kFtdi, &DeviceIdentity::vendorId, "10c4"), true, false},
    {"FoundOneWithoutIdentity", kFtdi, {}, true, false},
    // Without an identity only a stable name says it is the same device.
    {"NoIdentityByStableName", {}, kFtdi, true, true},
    {"NoIdentityByKernelName", {}, kFtdi, false, false},
    {"NeitherHasOneByStableName", {}, {}, true, true},
    {"NeitherHasOneByKernelName", {}, {}, false, false},
};

void PrintTo(const ReopenCase& c, std::ostream* os) {
    *os << c.name;
}

class Reopen : public ::testing::TestWithParam<ReopenCase> {};

// Waiting is worth it exactly where some device could be reopened.
TEST_P(Reopen, OnlyTheSameDeviceWhereItsIdentityWasKnownElseOnlyByAStableName) {
    const ReopenCase& c = GetParam();
    EXPECT_EQ(MayReopen(c.lost, c.found, c.stableName), c.mayReopen);
    EXPECT_EQ(MayAwait(c.lost, c.stableName), MayReopen(c.lost, c.lost, c.stableName));
}

INSTANTIATE_TEST_SUITE_P(Devices, Reopen, ::testing::ValuesIn(kReopenCases),
                         [](const ::testing::TestParamInfo<ReopenCase>& info) { return info.param.name; });

}  // namespace
