// The USB adapter is pulled out and plugged back in: a pseudo-terminal behind
// a symbolic link in a temporary folder stands for the adapter and its
// /dev/serial/by-id path. Pulled: the link and the folders that held only it
// go, and the pty hangs up. Plugged back: a new pty, linked under a name.

#include "tests/link/PtyPeer.h"
#include "tests/support/TestSupport.h"
#include "vfo/VfoCommands.h"
#include "vfo/VfoLink.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <iostream>
#include <thread>
#include <vector>

namespace {

QByteArray BytesOf(const VfoFrame& frame) {
    QByteArray bytes;
    for (const std::uint8_t b : frame)
        bytes.append(static_cast<char>(b));
    return bytes;
}

const DeviceIdentity kAdapter{"0403", "6001", "A50285BI", "00", "FTDI", "FT232R USB UART"};
const DeviceIdentity kOtherAdapter{"0403", "6001", "B7731CQ2", "00", "FTDI", "FT232R USB UART"};

class HotPlug : public ::testing::Test {
protected:
    void SetUp() override {
        SetPortDevice(QStringLiteral("COM1"), device);
        // The identity of each test pty, by its node; unknown for the rest.
        link.SetIdentityLookup(
            [this](const QString& path) { return identities.value(QFileInfo(path).canonicalFilePath()); });
        QObject::connect(&link, &VfoLink::stateChanged, [this](LinkState state) { states.push_back(state); });
    }

    // A new adapter (a pty) at path, with an identity the link's lookup gives.
    PtyPeer& PlugIn(const QString& path = {}, const DeviceIdentity& identity = {}) {
        PtyPeer& peer = peers.emplace_back();
        EXPECT_TRUE(peer.ok());
        identities.insert(peer.devicePath(), identity);
        const QString at = path.isEmpty() ? device : path;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(at).path()));
        EXPECT_TRUE(QFile::link(peer.devicePath(), at)) << at.toStdString();
        return peer;
    }

    // The adapter goes: its link, the folders left empty (as udev leaves
    // none), then the line.
    void Pull(PtyPeer& peer, const QString& path = {}) {
        const QString at = path.isEmpty() ? device : path;
        EXPECT_TRUE(QFile::remove(at));
        for (QDir folder = QFileInfo(at).dir(); folder.path() != root.path() && folder.isEmpty();
             folder.cdUp())
            EXPECT_TRUE(QDir().rmdir(folder.path()));
        peer.HangUp();
    }

    bool WaitForState(LinkState state) {
        return WaitUntil([&] { return link.State() == state; });
    }

    QStringList WatchedFolders() const {
        QStringList folders;
        for (const QFileSystemWatcher* watcher : link.findChildren<QFileSystemWatcher*>())
            folders += watcher->directories();
        return folders;
    }

    SettingsSandbox sandbox;
    QTemporaryDir root;
    const QString device =
        root.filePath(QStringLiteral("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    QHash<QString, DeviceIdentity> identities;
    // Before the link: its port closes before a pty goes (see VfoLinkTest).
    std::deque<PtyPeer> peers;
    VfoLink link;
    LinkMessageRecorder messages{link};
    std::vector<LinkState> states;
};

TEST_F(HotPlug, TheSameAdapterPluggedBackIsOpenedAndSetUpByItself) {
    PtyPeer& first = PlugIn();
    ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    EXPECT_EQ(link.State(), LinkState::Open);
    EXPECT_TRUE(WatchedFolders().isEmpty()) << "a link whose device is there watches nothing";

    Pull(first);
    ASSERT_TRUE(WaitForState(LinkState::Gone));
    // The state changes at once; the loss is told from the event loop.
    ASSERT_TRUE(WaitUntil([&] { return !messages.texts.isEmpty(); }));
    ASSERT_EQ(messages.texts, QStringList{kMsgConnectionLost});
    EXPECT_TRUE(messages.details.first().contains(QStringLiteral("opens again by itself")))
        << messages.details.first().toStdString();
    // by-id and serial/ went with the link: the nearest folder that is left.
    EXPECT_EQ(WatchedFolders(), QStringList{root.path()});
    EXPECT_TRUE(link.StateText().startsWith(device + QStringLiteral(" is gone.")))
        << link.StateText().toStdString();
    EXPECT_EQ(link.Send(SetFrequencyFrame(7'050'000)), SendStatus::PortClosed);
    // Its port chosen again while it is away ("Read from VFO" opens anew):
    // that open fails, and the link goes on waiting.
    EXPECT_FALSE(link.Open(QStringLiteral("COM1")));
    EXPECT_EQ(link.State(), LinkState::Gone);
    EXPECT_EQ(WatchedFolders(), QStringList{root.path()});
    messages.texts.removeOne(kMsgComOpenError);

    // The new device's line starts out set up quite differently.
    PtyPeer& back = peers.emplace_back();
    termios line{};
    ASSERT_EQ(::tcgetattr(back.slaveFd(), &line), 0);
    ::cfsetispeed(&line, B9600);
    ::cfsetospeed(&line, B9600);
    line.c_cflag = (line.c_cflag & ~CSIZE) | CS7 | PARENB | CRTSCTS;
    ASSERT_EQ(::tcsetattr(back.slaveFd(), TCSANOW, &line), 0);
    // The folders come back one at a time, as udev makes them.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("serial")));
    ASSERT_TRUE(QDir(root.filePath(QStringLiteral("serial"))).mkdir(QStringLiteral("by-id")));
    ASSERT_TRUE(QFile::link(back.devicePath(), device));

    ASSERT_TRUE(WaitForState(LinkState::Reopened));
    EXPECT_TRUE(link.IsHeld());
    EXPECT_FALSE(link.IsWatching());
    ASSERT_EQ(::tcgetattr(back.slaveFd(), &line), 0);
    EXPECT_EQ(::cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);

    const VfoFrame frame = SetFrequencyFrame(7'050'000);
    EXPECT_EQ(link.Send(frame), SendStatus::Sent);
    EXPECT_EQ(back.CollectOnGuiThread(4), BytesOf(frame));
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost}) << "coming back is told quietly";
    EXPECT_EQ(states, (std::vector<LinkState>{LinkState::Open, LinkState::Gone, LinkState::Gone,
                                              LinkState::Reopened}));
    EXPECT_EQ(link.StateText(),
              device + QStringLiteral(" was plugged back in and is open again. DTR/RTS could not be set."));
}

// An adapter that bounces, as one does when the transmitter's RF resets it:
// it appears at its stable link and is gone again 0-3 ms later, every ~10 ms,
// a few hundred times (its folders now and then with it), while the link
// reopens what it can in between. Every loss after the first follows a
// reopen; once the adapter stays, it is opened and the link watches nothing.
TEST_F(HotPlug, AnAdapterThatBouncesHundredsOfTimesIsOpenedOnceItStays) {
    PtyPeer& first = PlugIn();
    ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    Pull(first);
    ASSERT_TRUE(WaitForState(LinkState::Gone));

    constexpr int kBounces = 300;
    std::atomic<int> bounced{0};
    std::atomic<int> failures{0};
    std::thread adapter([&] {
        const QByteArray at = QFile::encodeName(device);
        const QString folders = root.filePath(QStringLiteral("serial"));
        for (int i = 0; i < kBounces; ++i) {
            PtyPeer bounce;
            if (!bounce.ok() || !QDir().mkpath(QFileInfo(device).path()) ||
                ::symlink(QFile::encodeName(bounce.devicePath()).constData(), at.constData()) != 0)
                ++failures;
            std::this_thread::sleep_for(std::chrono::milliseconds(i % 4));
            if (::unlink(at.constData()) != 0) ++failures;
            if (i % 50 == 49 && !QDir(folders).removeRecursively()) ++failures;
            bounce.HangUp();
            std::this_thread::sleep_for(std::chrono::milliseconds(10 - i % 4));
            ++bounced;
        }
    });
    // Whatever the interleaving, a link whose device is gone waits for it.
    int gaveUpWaiting = 0;
    const bool done = WaitUntil(
        [&] {
            if (link.State() == LinkState::Gone && !link.IsWatching()) ++gaveUpWaiting;
            return bounced == kBounces;
        },
        60000);
    adapter.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(gaveUpWaiting, 0);

    const auto reopened = [&] { return std::count(states.begin(), states.end(), LinkState::Reopened); };
    // Whatever was reopened last is lost again: its loss is told.
    EXPECT_TRUE(WaitUntil([&] { return messages.texts.size() == 1 + reopened(); }))
        << messages.texts.size() << " losses told, " << reopened() << " reopens";
    EXPECT_EQ(messages.texts, QStringList(messages.texts.size(), kMsgConnectionLost));
    EXPECT_FALSE(link.IsHeld());
    EXPECT_LE(link.findChildren<QFileSystemWatcher*>().size(), 1);

    PtyPeer& stays = PlugIn();
    ASSERT_TRUE(WaitForState(LinkState::Reopened)) << link.StateText().toStdString();
    const VfoFrame frame = SetFrequencyFrame(14'074'000);
    EXPECT_EQ(link.Send(frame), SendStatus::Sent);
    EXPECT_EQ(stays.CollectOnGuiThread(4), BytesOf(frame));
    EXPECT_TRUE(WatchedFolders().isEmpty());
    std::cout << "[ bounces  ] " << reopened() << " of " << kBounces << " bounces were opened\n";
}

// No reopen of a different device: not under another name, and not under the
// same path when the lost one's identity was known and this one's differs.
TEST_F(HotPlug, AnotherDeviceIsNeverOpenedInItsPlace) {
    PtyPeer& first = PlugIn({}, kAdapter);
    ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    Pull(first);
    ASSERT_TRUE(WaitForState(LinkState::Gone));

    PtyPeer& otherName = PlugIn(QFileInfo(device).dir().filePath(QStringLiteral("usb-Prolific_PL2303-if00")));
    PtyPeer& stranger = PlugIn({}, kOtherAdapter);
    // Events come in order: once the stranger is seen, so was the other name.
    ASSERT_TRUE(WaitForState(LinkState::OtherDevice));
    EXPECT_FALSE(link.IsHeld());
    EXPECT_TRUE(link.IsWatching());
    EXPECT_EQ(link.Send(SetFrequencyFrame(7'050'000)), SendStatus::PortClosed);
    EXPECT_TRUE(otherName.CollectOnGuiThread(1, 200).isEmpty());
    EXPECT_TRUE(stranger.CollectOnGuiThread(1, 200).isEmpty());
    for (const DeviceIdentity& named : {kAdapter, kOtherAdapter})
        EXPECT_TRUE(link.StateText().contains(named.serialNumber)) << link.StateText().toStdString();
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost}) << "the refusal is told quietly";

    // The stranger goes and the VFO's own adapter comes back.
    Pull(stranger);
    PtyPeer& back = PlugIn({}, kAdapter);
    ASSERT_TRUE(WaitForState(LinkState::Reopened));
    const VfoFrame frame = BandSelectFrame(3);
    EXPECT_EQ(link.Send(frame), SendStatus::Sent);
    EXPECT_EQ(back.CollectOnGuiThread(2), BytesOf(frame));
    EXPECT_TRUE(otherName.CollectOnGuiThread(1, 200).isEmpty());
}

// A kernel name (/dev/ttyUSB0, /dev/pts/3) goes to whichever device comes
// next: without an identity to tell the VFO's adapter from another, the link
// does not wait for one there, and says to choose the port again.
TEST_F(HotPlug, AKernelNameWithoutIdentityIsNotWaitedFor) {
    PtyPeer& peer = peers.emplace_back();
    SetPortDevice(QStringLiteral("COM1"), peer.devicePath());
    ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    peer.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return !messages.texts.isEmpty(); }));

    EXPECT_EQ(link.State(), LinkState::Gone);
    EXPECT_FALSE(link.IsWatching());
    EXPECT_TRUE(WatchedFolders().isEmpty());
    for (const QString& text : {messages.details.first(), link.StateText()})
        EXPECT_TRUE(text.contains(QStringLiteral("choose its COM port again"))) << text.toStdString();
}

// Runs the event loop while a timer of the test's own ticks `ticks` times,
// each tick making a file in folder, and counts the times the link was woken
// meanwhile: the change notifications its watcher took in.
int WakeUpsWhileTouching(VfoLink& link, const QString& folder, int ticks) {
    static int made = 0;  // each file new: one made again would be no change of the folder
    int wakeUps = 0;
    for (const QFileSystemWatcher* watcher : link.findChildren<QFileSystemWatcher*>())
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, &link, [&wakeUps] { ++wakeUps; });
    int ticked = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        QFile file(QDir(folder).filePath(QStringLiteral("touch-%1").arg(++made)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        if (++ticked == ticks) loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // only stops a broken test
    tick.start(20);
    loop.exec();
    for (const QFileSystemWatcher* watcher : link.findChildren<QFileSystemWatcher*>())
        QObject::disconnect(watcher, &QFileSystemWatcher::directoryChanged, &link, nullptr);
    EXPECT_EQ(ticked, ticks);
    return wakeUps;
}

// A healthy link watches nothing, so nothing in its device's folder wakes it;
// a link waiting for its device wakes for changes in that folder only.
TEST_F(HotPlug, OnlyALinkWaitingForItsDeviceWakesAndOnlyForItsFolder) {
    constexpr int kTicks = 10;
    const QTemporaryDir elsewhere;
    const QString folder = QFileInfo(device).path();
    PtyPeer& first = PlugIn();
    ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    EXPECT_TRUE(WatchedFolders().isEmpty());
    EXPECT_EQ(WakeUpsWhileTouching(link, folder, kTicks), 0);

    // Gone, with its folder kept (another adapter's link stays beside it).
    PlugIn(QDir(folder).filePath(QStringLiteral("usb-another-adapter")));
    Pull(first);
    ASSERT_TRUE(WaitForState(LinkState::Gone));
    ASSERT_EQ(WatchedFolders(), QStringList{folder});
    EXPECT_EQ(WakeUpsWhileTouching(link, elsewhere.path(), kTicks), 0);
    const int beside = WakeUpsWhileTouching(link, folder, kTicks);
    EXPECT_GE(beside, 1);
    EXPECT_LE(beside, kTicks);
    EXPECT_EQ(link.State(), LinkState::Gone) << "files beside the device are not the device";
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost});
}

// Permissions do not bind root: these run as "nobody", on a pty whose mode
// lets its owner neither read nor write.
TEST_F(HotPlug, ADeviceThisUserMayNotOpenSaysHowToGetAccess) {
    if (RerunUnprivileged()) return;
    PtyPeer& locked = PlugIn();
    ASSERT_EQ(::chmod(QFile::encodeName(locked.devicePath()).constData(), 0), 0);

    EXPECT_FALSE(link.Open(QStringLiteral("COM1")));
    ASSERT_EQ(messages.texts, QStringList{kMsgComOpenError});
    for (const QString& text : {messages.details.first(), link.StateText()}) {
        EXPECT_TRUE(text.startsWith(device + QStringLiteral(": "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("'dialout' group")) &&
                    text.contains(QStringLiteral("log in again")))
            << text.toStdString();
    }
    EXPECT_EQ(link.State(), LinkState::OpenFailed);
    EXPECT_FALSE(link.IsWatching()) << "a failed open waits for nothing";
}

// The adapter comes back before this user may open it (udev sets the group
// of a new device node a moment after the node appears): the link says why
// in its state, no box, and opens it at the next change.
TEST_F(HotPlug, ADeviceThatComesBackLockedIsOpenedOnceItMayBe) {
    if (RerunUnprivileged()) return;
    PtyPeer& first = PlugIn();
    ASSERT_TRUE(link.Open(QStringLiteral("COM1")));
    Pull(first);
    ASSERT_TRUE(WaitForState(LinkState::Gone));

    PtyPeer& back = peers.emplace_back();
    const QByteArray node = QFile::encodeName(back.devicePath());
    ASSERT_EQ(::chmod(node.constData(), 0), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(device).path()));
    ASSERT_TRUE(QFile::link(back.devicePath(), device));
    ASSERT_TRUE(WaitUntil([&] { return link.StateText().contains(QStringLiteral("cannot be opened")); }))
        << link.StateText().toStdString();
    EXPECT_EQ(link.State(), LinkState::Gone);
    EXPECT_TRUE(link.StateText().contains(QStringLiteral("'dialout' group")))
        << link.StateText().toStdString();
    EXPECT_EQ(messages.texts, QStringList{kMsgConnectionLost});

    ASSERT_EQ(::chmod(node.constData(), 0600), 0);
    ASSERT_TRUE(QFile::remove(device));
    ASSERT_TRUE(QFile::link(back.devicePath(), device));
    ASSERT_TRUE(WaitForState(LinkState::Reopened));
    const VfoFrame frame = SetFrequencyFrame(3'500'000);
    EXPECT_EQ(link.Send(frame), SendStatus::Sent);
    EXPECT_EQ(back.CollectOnGuiThread(4), BytesOf(frame));
}

}  // namespace
