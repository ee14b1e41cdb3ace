// The watch for a lost device on its own: a plain file in a temporary folder
// stands for the device node, its folders for /dev/serial/by-id.

#include "tests/support/TestSupport.h"
#include "vfo/DeviceWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

namespace {

bool MakeNode(const QString& path) {
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
}

class DeviceWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QObject::connect(&watch, &DeviceWatch::appeared, [this] {
            ++appeared;
            if (onAppeared) onAppeared();
        });
    }

    // The folders the watch has its file system watcher on.
    QStringList Watched() const {
        QStringList folders;
        for (const QFileSystemWatcher* watcher : watch.findChildren<QFileSystemWatcher*>())
            folders += watcher->directories();
        return folders;
    }

    bool WaitForAppeared(int count) {
        return WaitUntil([&] { return appeared >= count; });
    }

    // Runs the event loop long enough for notifications already due to come in.
    void Settle() {
        int ticks = 0;
        WaitUntil([&] { return ++ticks > 20; });
    }

    QTemporaryDir root;
    const QString device = root.filePath(QStringLiteral("serial/by-id/usb-VFO-if00-port0"));
    DeviceWatch watch;
    int appeared = 0;
    std::function<void()> onAppeared;
};

TEST_F(DeviceWatchTest, FollowsTheFoldersDownAndUpAndTellsWhenTheDeviceIsThere) {
    ASSERT_TRUE(watch.Start(device));
    EXPECT_TRUE(watch.IsWatching());
    EXPECT_EQ(Watched(), QStringList{root.path()}) << "serial/ is not there yet";

    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("serial")));
    ASSERT_TRUE(WaitUntil([&] { return Watched() == QStringList{root.filePath(QStringLiteral("serial"))}; }));
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("serial"))).mkdir(QStringLiteral("by-id")));
    ASSERT_TRUE(WaitUntil([&] { return watch.Folder() == QFileInfo(device).path(); }));
    EXPECT_EQ(Watched(), QStringList{QFileInfo(device).path()});
    // Something beside the device is not the device.
    ASSERT_TRUE(MakeNode(QFileInfo(device).dir().filePath(QStringLiteral("usb-other"))));
    Settle();
    EXPECT_EQ(appeared, 0);

    ASSERT_TRUE(MakeNode(device));
    ASSERT_TRUE(WaitForAppeared(1));

    // Gone with its folders: the watch goes back up.
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("serial"))).removeRecursively());
    ASSERT_TRUE(WaitUntil([&] { return Watched() == QStringList{root.path()}; }));
    EXPECT_TRUE(watch.IsWatching());
    ASSERT_TRUE(MakeNode(device));
    ASSERT_TRUE(WaitForAppeared(2));

    watch.Stop();
    EXPECT_FALSE(watch.IsWatching());
    EXPECT_TRUE(Watched().isEmpty());
}

// A node there when the watch starts may be the lost device on its way out
// (its link outlives the line by a moment): only a change tells.
TEST_F(DeviceWatchTest, ADeviceThereAlreadyIsToldOnlyOnceSomethingChanged) {
    ASSERT_TRUE(MakeNode(device));
    ASSERT_TRUE(watch.Start(device));
    Settle();
    EXPECT_EQ(appeared, 0);
    ASSERT_TRUE(MakeNode(QFileInfo(device).dir().filePath(QStringLiteral("usb-other"))));
    EXPECT_TRUE(WaitForAppeared(1));

    // Stopped with a change on its way: nothing is told.
    ASSERT_TRUE(watch.Start(device));
    ASSERT_TRUE(QFile::remove(device));
    ASSERT_TRUE(MakeNode(device));
    watch.Stop();
    Settle();
    EXPECT_EQ(appeared, 1);
}

// A device there for a moment only, gone before the event loop looked: the
// change is seen, the device is not, and nothing is told.
TEST_F(DeviceWatchTest, ADeviceGoneBeforeTheEventLoopLookedIsNotTold) {
    ASSERT_TRUE(watch.Start(device));
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(MakeNode(device));
        ASSERT_TRUE(QFile::remove(device));
    }
    Settle();
    EXPECT_EQ(appeared, 0);
    EXPECT_TRUE(watch.IsWatching());
    ASSERT_TRUE(MakeNode(device));
    EXPECT_TRUE(WaitForAppeared(1));
}

// What the one told may do from inside appeared(), and what the watch does
// after it.
struct Reaction {
    const char* name;
    bool stop;        // stops the watch
    bool startOther;  // starts it again for another path
    int toldAtOther;  // appeared() once a device is at the other path
    bool watching;    // at the end
};

void PrintTo(const Reaction& r, std::ostream* os) {
    *os << r.name;
}

class DeviceWatchReaction : public DeviceWatchTest, public ::testing::WithParamInterface<Reaction> {};

TEST_P(DeviceWatchReaction, TheWatchHoldsWhateverTheOneToldDoesInsideTheSignal) {
    const Reaction& r = GetParam();
    const QString other = root.filePath(QStringLiteral("elsewhere/ttyUSB1"));
    bool reacted = false;
    onAppeared = [&] {
        if (std::exchange(reacted, true)) return;  // once
        if (r.stop) watch.Stop();
        if (r.startOther) {
            EXPECT_TRUE(watch.Start(other));
        } else if (!r.stop) {
            EXPECT_TRUE(watch.Start(device));  // the same path once more
        }
    };
    ASSERT_TRUE(watch.Start(device));
    ASSERT_TRUE(MakeNode(device));
    ASSERT_TRUE(WaitForAppeared(1));
    // The device bounces: none of it is told once the watch left its path.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(QFile::remove(device));
        ASSERT_TRUE(MakeNode(device));
    }
    Settle();
    const int toldForDevice = appeared;
    EXPECT_EQ(toldForDevice > 1, !r.stop && !r.startOther) << toldForDevice;

    ASSERT_TRUE(MakeNode(other));
    Settle();
    EXPECT_EQ(appeared - toldForDevice, r.toldAtOther);
    EXPECT_EQ(watch.IsWatching(), r.watching);
    EXPECT_EQ(Watched().size(), r.watching ? 1 : 0) << Watched().join(' ').toStdString();
    EXPECT_LE(watch.findChildren<QFileSystemWatcher*>().size(), 1) << "one watcher for the watch's life";
}

const Reaction kReactions[] = {
    {"Stop", true, false, 0, false},
    {"StartAgain", false, false, 0, true},
    {"StartForAnotherPath", false, true, 1, true},
    {"StopThenStartForAnotherPath", true, true, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Reactions, DeviceWatchReaction, ::testing::ValuesIn(kReactions),
                         [](const ::testing::TestParamInfo<Reaction>& info) { return info.param.name; });

}  // namespace
