// A settings write that fails — a full disk, a file-size limit — leaves the
// settings file as it was, byte for byte, and the user is told which file
// and why. Each case fails the write at another step: the lock, the copy of
// the file as it is, Qt's own lock, and Qt's write of the merged file, which
// Qt 6.4 does not notice itself.

#include "framework/Afx.h"
#include "framework/FileDialog.h"
#include "framework/WinApp.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"
#include "vfo/VfoLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

// The size of the lock file Qt writes beside a file (pid, program, host):
// a file-size limit below it fails the lock, one above it lets it pass.
qint64 LockFileSize() {
    const QTemporaryDir dir;
    QLockFile lock(dir.filePath(QStringLiteral("probe.lock")));
    return lock.tryLock() ? QFileInfo(dir.filePath(QStringLiteral("probe.lock"))).size() : -1;
}

// Four long port names: the file is larger than the lock file.
const QByteArray kBefore =
    "[Ports]\n"
    "COM1=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0\n"
    "COM2=/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_0001-if00-port0\n"
    "COM3=/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0\n"
    "COM4=/dev/serial/by-id/usb-1a86_USB2.0-Serial-if00-port0\n";

enum class Failing { kFullDisk, kFileSizeLimit };

struct WriteCase {
    const char* name;
    Failing how;
    // kFullDisk: pages left free. kFileSizeLimit: 0 for a limit below the
    // lock file, 1 above it and below the file, 2 above the file and below
    // what is written.
    long stage;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedSettingsWrite : public ::testing::TestWithParam<WriteCase> {
protected:
    FailedSettingsWrite() {
        app.SetRegistryKey("ZORVAN_DDS");
        m_oldHandler = AfxSetMessageBoxHandler([this](const MessageBoxRequest& box) {
            told << box.text + box.detail;
            return IDOK;
        });
    }
    ~FailedSettingsWrite() override { AfxSetMessageBoxHandler(std::move(m_oldHandler)); }

    QString File() const { return settings.programSettingsFile(); }
    QString Folder() const { return QFileInfo(File()).path(); }

    // What this run changes: all its memories and the port, which the file
    // did not hold.
    void ChangeValues() {
        for (int n = 1; n <= 10; ++n)
            app.WriteProfileInt("Settings", ("FixedFrequ" + std::to_string(n)).c_str(), 3600000 + n);
        app.WriteProfileInt("Settings", "COMPORT", 2);
    }

    void ExpectToldAndKept(const char* reason) {
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_EQ(told.front().toStdString(),
                  QString::fromLatin1(kMsgSettingsNotSaved).arg(File(), QLatin1String(reason)).toStdString());
        EXPECT_EQ(FileContents(File()), kBefore);
        EXPECT_EQ(EntriesOf(Folder()), QStringList{"vfocontrol.conf"}) << "left beside it";
    }

    SettingsSandbox settings;
    CWinApp app{"vfocontrol"};
    QStringList told;

private:
    MessageBoxHandler m_oldHandler;
};

TEST_P(FailedSettingsWrite, KeepsTheFileAndSaysWhy) {
    const WriteCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath(Folder()));
    Failing how = c.how;
    long stage = c.stage;
    std::unique_ptr<SmallDisk> disk;
    if (how == Failing::kFullDisk) {
        disk = std::make_unique<SmallDisk>(settings.folder(), 16);
        if (!disk->mounted()) {
            // A full disk cannot be made here: the same steps fail under a
            // file-size limit instead, so the behaviour is still tested.
            NoteFullDiskStandIn(*disk);
            how = Failing::kFileSizeLimit;
            stage = std::min(stage, 2L);
        } else {
            ASSERT_TRUE(QDir().mkpath(Folder()));
        }
    }
    ASSERT_TRUE(WriteFile(File(), kBefore));
    ChangeValues();

    if (how == Failing::kFullDisk) {
        ASSERT_TRUE(disk->LeaveFree(stage));
        EXPECT_FALSE(app.FlushProfile());
        ExpectToldAndKept("No space left on device");
    } else {
        const qint64 lock = LockFileSize();
        ASSERT_GT(lock, 0);
        ASSERT_GT(kBefore.size(), lock + 1) << "the file must be larger than its lock";
        const qint64 limits[] = {lock / 2, lock + 1, kBefore.size() + 1};
        {
            FileSizeLimit limit(static_cast<rlim_t>(limits[stage]));
            ASSERT_TRUE(limit.IsSet());
            EXPECT_FALSE(app.FlushProfile());
        }
        ExpectToldAndKept("File too large");
    }

    // With room again the same values are stored, all of them, and the
    // values that were there stay.
    if (disk && disk->mounted()) {
        ASSERT_TRUE(disk->Free());
    }
    told.clear();
    ChangeValues();
    EXPECT_TRUE(app.FlushProfile()) << told.join('\n').toStdString();
    const QSettings stored(File(), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Settings/FixedFrequ10").toString(), "3600010");
    EXPECT_EQ(stored.value("Settings/COMPORT").toString(), "2");
    EXPECT_EQ(stored.value("Ports/COM3").toString(),
              "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
    EXPECT_GT(QFileInfo(File()).size(), kBefore.size() + 1) << "the last limit was not inside the new file";
    EXPECT_EQ(EntriesOf(Folder()), QStringList{"vfocontrol.conf"});
}

INSTANTIATE_TEST_SUITE_P(Settings, FailedSettingsWrite,
                         ::testing::Values(WriteCase{"FullDiskAtTheLock", Failing::kFullDisk, 0},
                                           WriteCase{"FullDiskAtTheCopy", Failing::kFullDisk, 1},
                                           WriteCase{"FullDiskAtQtsLock", Failing::kFullDisk, 2},
                                           WriteCase{"FullDiskAtQtsWrite", Failing::kFullDisk, 3},
                                           WriteCase{"FileSizeLimitAtTheLock", Failing::kFileSizeLimit, 0},
                                           WriteCase{"FileSizeLimitAtTheCopy", Failing::kFileSizeLimit, 1},
                                           WriteCase{"FileSizeLimitAtQtsWrite", Failing::kFileSizeLimit, 2}),
                         [](const ::testing::TestParamInfo<WriteCase>& info) {
                             return std::string(info.param.name);
                         });

// What the run stores at once, as it happens (a port assigned, the folder a
// .vfo file was stored in), goes the same way: on a full disk (here: a
// file-size limit) the file keeps what it held, and once there is room the
// value arrives.
TEST_F(FailedSettingsWrite, AValueStoredDuringTheRunThatCannotBeWrittenLeavesTheFile) {
    const QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString kept = QFileInfo(files.path()).canonicalFilePath();
    struct StoredAtOnce {
        const char* name;
        std::function<QString()> store;  // why it was not stored, if that is known
        std::function<bool()> arrived;
    };
    const StoredAtOnce cases[] = {
        {"port assignment",
         [] { return SetPortDevice(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB7")); },
         [] { return PortDevice(QStringLiteral("COM2")) == QLatin1String("/dev/ttyUSB7"); }},
        {"file folder", [&kept] { return RememberFileFolder(kept + QStringLiteral("/dds_values.vfo")); },
         [&kept] { return StartFileFolder() == kept; }},
    };
    for (const StoredAtOnce& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(Folder()));
        ASSERT_TRUE(WriteFile(File(), kBefore));
        QString reason;
        {
            FileSizeLimit limit(static_cast<rlim_t>(kBefore.size() / 2));
            ASSERT_TRUE(limit.IsSet());
            reason = c.store();
        }
        EXPECT_EQ(reason.toStdString(), "File too large");
        EXPECT_EQ(FileContents(File()), kBefore);
        EXPECT_EQ(EntriesOf(Folder()), QStringList{"vfocontrol.conf"});
        EXPECT_FALSE(c.arrived());
        EXPECT_EQ(PortDevice(QStringLiteral("COM2")),
                  "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_0001-if00-port0");

        EXPECT_EQ(c.store(), QString());
        EXPECT_TRUE(c.arrived());
        EXPECT_EQ(PortDevice(QStringLiteral("COM4")), "/dev/serial/by-id/usb-1a86_USB2.0-Serial-if00-port0");
    }
}

}  // namespace
