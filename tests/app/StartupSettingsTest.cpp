// Start-up and persisted settings: the application object loads the ten
// fixed frequencies and the port into the dialog, runs it, and stores them.

#include "app/Headless.h"
#include "app/VfoControlApp.h"
#include "dialog/VfoControlDlg.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/Memories.h"
#include "vfo/VfoLink.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLineEdit>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>

#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class Startup : public DialogTest {
protected:
    // Runs InitInstance; duringRun acts on the running dialog and must end it.
    void RunApp(const std::function<void(CVfoControlDlg&)>& duringRun) {
        CVfoControlApp app;
        QTimer::singleShot(0, [&] {
            auto* running = static_cast<CVfoControlDlg*>(app.m_pMainWnd);
            ASSERT_NE(running, nullptr);
            duringRun(*running);
            if (!running->IsEnded()) running->EndDialog(IDCANCEL);  // never leave a test hanging
        });
        EXPECT_EQ(app.InitInstance(), FALSE);
        EXPECT_EQ(app.m_pMainWnd, nullptr);
        app.FlushProfile();  // as AfxWinMain does when InitInstance returns
    }

    // The messages that name file, text and detail each. (A port the run
    // opens may add its own: as "nobody", the simulator's port can meet a
    // lock file that root left.)
    QStringList MessagesNaming(const QString& file) const {
        QStringList told;
        for (const MessageBoxRequest& box : messages.requests) {
            if (box.text.contains(file)) told << box.text + '\n' + box.detail;
        }
        return told;
    }

    QVariant Stored(const char* key) { return QSettings().value(QString("Settings/") + key); }
    void Store(const char* key, const QVariant& value) {
        QSettings().setValue(QString("Settings/") + key, value);
    }
};

TEST_F(Startup, FirstStartOpensCom1AndStoresZeroFrequenciesAndThePort) {
    UINT memory1 = 99;
    int port = 0;
    RunApp([&](CVfoControlDlg& d) {
        memory1 = d.m_FixedFrequ1;
        port = d.m_nComPort;
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_EQ(memory1, 0u);
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(Stored(("FixedFrequ" + std::to_string(n)).c_str()), 0) << n;
    EXPECT_EQ(Stored("COMPORT"), 1);
    EXPECT_TRUE(QFile::exists(settings.programSettingsFile()));
}

TEST_F(Startup, StoredValuesComeBackIntoTheDialog) {
    Store("FixedFrequ1", 7050000);
    Store("FixedFrequ10", 3600000);
    Store("FixedFrequ4", 20000000);  // out of range: shown, refused at the next save exchange
    QString edit4;
    bool exitRefused = false;
    RunApp([&](CVfoControlDlg& d) {
        EXPECT_EQ(d.m_FixedFrequ1, 7050000u);
        EXPECT_EQ(d.m_FixedFrequ10, 3600000u);
        edit4 = qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + 3))->text();
        d.SendNotify(IDOK, Notify::Clicked);
        exitRefused = !d.IsEnded();
        d.SendNotify(IDCANCEL, Notify::Clicked);
    });
    EXPECT_EQ(edit4, "20000000");
    EXPECT_TRUE(exitRefused);
    EXPECT_EQ(messages.texts(), QStringList{"Geben Sie bitte eine ganze Zahl zwischen 0 und 12000000 ein."});
    EXPECT_EQ(Stored("FixedFrequ1"), 7050000);
    EXPECT_EQ(Stored("FixedFrequ4"), 20000000);
}

// A run without the window recalls and scans the fixed frequencies the
// window stored, under the window's keys; the scan's choice and speed are
// the window's at start, which it does not store.
TEST_F(Startup, TheRunWithoutAWindowHasTheMemoriesTheWindowStored) {
    Store("FixedFrequ4", 20000000);  // kept as it is: a recall refuses it
    RunApp([&](CVfoControlDlg& d) {
        d.GetDlgItem(IDC_FIXED_FREQU1)->setFocus();
        static_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1))->setText("7074000");
        static_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + 9))->setText("3573000");
        d.UpdateData(TRUE);
    });
    CWinApp headless;
    headless.SetRegistryKey("ZORVAN_DDS");
    const MemoryTable memories = StoredMemories(headless);
    EXPECT_EQ(memories.frequency,
              (std::array<std::uint32_t, kMemoryCount>{7074000, 0, 0, 20000000, 0, 0, 0, 0, 0, 3573000}));
    EXPECT_EQ(memories.chosen, (std::array<bool, kMemoryCount>{}));
    EXPECT_EQ(memories.periodMs, CVfoControlDlg().m_nSpeed);
}

TEST_F(Startup, CancelStillStoresTheFixedFrequenciesAsLastExchanged) {
    RunApp([&](CVfoControlDlg& d) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + 1))->setText("1830000");
        d.UpdateData(TRUE);  // as any handler's exchange would
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + 2))
            ->setText("999");  // typed, never exchanged
        d.SendNotify(IDCANCEL, Notify::Clicked);
    });
    EXPECT_EQ(Stored("FixedFrequ2"), 1830000);
    EXPECT_EQ(Stored("FixedFrequ3"), 0);
}

TEST_F(Startup, PortThatNeverOpenedIsNotStored) {
    Store("COMPORT", 3);
    SetPortDevice("COM3", settings.folder() + "/no-such-device");
    RunApp([&](CVfoControlDlg& d) { d.SendNotify(IDOK, Notify::Clicked); });
    EXPECT_EQ(messages.texts(), QStringList{"COM Open Error!"});
    EXPECT_EQ(Stored("COMPORT"), 3);
}

TEST_F(Startup, PortChosenDuringTheRunIsStored) {
    vfosim::PtyVfo second;
    SetPortDevice("COM2", QString::fromStdString(second.SlavePath()));
    RunApp([&](CVfoControlDlg& d) {
        d.SendNotify(IDC_COM2, Notify::Clicked);
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(Stored("COMPORT"), 2);
}

// The core has no store of its own: the program hands it the one it keeps
// its settings in, where a port's device is read when the port is opened and
// stored at once when the user sets one.
TEST_F(Startup, PortDevicesAreKeptInTheProgramsStore) {
    vfosim::PtyVfo second;
    QSettings().setValue("Ports/COM2", QString::fromStdString(second.SlavePath()));
    QSettings().sync();
    SetPortSettings({});  // as the core is before the program starts
    QString refusal = "not asked";
    RunApp([&](CVfoControlDlg& d) {
        d.SendNotify(IDC_COM2, Notify::Clicked);  // /dev/ttyS1 would not open
        refusal = SetPortDevice("COM3", "/dev/ttyUSB9");
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(refusal, QString());
    EXPECT_EQ(QSettings().value("Ports/COM3").toString(), "/dev/ttyUSB9");
}

// Two instances on the same settings file, the second started while the
// first runs and ended before it: each stores what it changed, and neither
// undoes what the other stored, whatever order they end in.
TEST_F(Startup, EachInstanceStoresOnlyWhatItChanged) {
    for (int n = 1; n <= 10; ++n)
        Store(("FixedFrequ" + std::to_string(n)).c_str(), 1000000 * n);
    Store("COMPORT", 1);
    QSettings().setValue("RigControl/Enabled", 0);
    QTcpServer probe;  // a port of its own, so that listening cannot disturb anyone
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    QSettings().setValue("RigControl/Port", probe.serverPort());
    probe.close();
    vfosim::PtyVfo second;
    SetPortDevice("COM2", QString::fromStdString(second.SlavePath()));
    const auto setMemory = [](CVfoControlDlg& d, int n, const char* hz) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1 + n - 1))->setText(hz);
        ASSERT_TRUE(d.UpdateData(TRUE));
    };
    const auto switchRigControl = [](CVfoControlDlg& d) { d.m_statusLine.findChild<QCheckBox*>()->click(); };

    RunApp([&](CVfoControlDlg& first) {
        // The second instance: COM1 is the first's, so it changes to COM2.
        RunApp([&](CVfoControlDlg& other) {
            setMemory(other, 3, "1830000");
            other.SendNotify(IDC_COM2, Notify::Clicked);
            switchRigControl(other);
            other.SendNotify(IDOK, Notify::Clicked);
        });
        ASSERT_EQ(Stored("FixedFrequ3").toInt(), 1830000);
        // The first changes a memory of its own, and switches rig control
        // on and off again: that changes nothing.
        setMemory(first, 7, "7050000");
        switchRigControl(first);
        switchRigControl(first);
        first.SendNotify(IDOK, Notify::Clicked);
    });

    for (int n = 1; n <= 10; ++n) {
        const int expected = n == 3 ? 1830000 : n == 7 ? 7050000 : 1000000 * n;
        EXPECT_EQ(Stored(("FixedFrequ" + std::to_string(n)).c_str()).toInt(), expected) << n;
    }
    EXPECT_EQ(Stored("COMPORT").toInt(), 2);
    EXPECT_EQ(QSettings().value("RigControl/Enabled").toInt(), 1);
}

TEST_F(Startup, GarbageInTheSettingsFileGivesDefaults) {
    QDir().mkpath(settings.folder() + "/ZORVAN_DDS");
    QFile file(settings.programSettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Settings\nFixedFrequ1=banana\nFixedFrequ2=99999999999\nCOMPORT=\x01\x02\xff\n\0\0garbage=");
    file.close();
    UINT memory1 = 1, memory2 = 1;
    int port = 0;
    RunApp([&](CVfoControlDlg& d) {
        memory1 = d.m_FixedFrequ1;
        memory2 = d.m_FixedFrequ2;
        port = d.m_nComPort;
        d.SendNotify(IDOK, Notify::Clicked);
    });
    EXPECT_EQ(memory1, 0u);
    EXPECT_EQ(memory2, 0u);
    EXPECT_EQ(port, 1);
}

// Settings that cannot be used, or not the way they were left: the run starts
// with the defaults, and what it stores at the end either lands or is lost
// without harm.
enum class Spoiled { kFolderIsAFile, kBinaryJunk, kHugeJunk, kUnreadable };

struct SpoiledCase {
    const char* name;
    Spoiled how;
    bool com1Kept;      // COM1 is still the simulator, so no message is expected
    bool storedAtExit;  // whether the next start finds what this run stored
};

void PrintTo(const SpoiledCase& c, std::ostream* os) {
    *os << c.name;
}

// Bytes of every value, NULs and invalid UTF-8 included, as a damaged disk or
// another program's file would give (a fixed pattern: the run is repeatable).
QByteArray Junk(qsizetype size) {
    QByteArray junk(size, '\0');
    std::uint32_t state = 0x2545F491u;
    for (char& byte : junk) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return junk;
}

class SpoiledSettings : public Startup, public ::testing::WithParamInterface<SpoiledCase> {
protected:
    QString Folder() const { return QFileInfo(settings.programSettingsFile()).path(); }

    void Spoil(Spoiled how) {
        const QString file = settings.programSettingsFile();
        ASSERT_TRUE(QFile::remove(file));
        switch (how) {
            case Spoiled::kFolderIsAFile:
                // Neither read nor written: COM1 is then its default device,
                // whatever that does on this machine.
                ASSERT_TRUE(QDir(Folder()).removeRecursively());
                ASSERT_TRUE(WriteFile(Folder(), kFolderStandIn));
                break;
            case Spoiled::kBinaryJunk:
            case Spoiled::kHugeJunk: {
                // COM1's device after the junk, so the port still opens.
                const QByteArray ports =
                    "\n[Ports]\nCOM1=" + QByteArray::fromStdString(vfo.SlavePath()) + '\n';
                ASSERT_TRUE(WriteFile(file, Junk(how == Spoiled::kHugeJunk ? 4 << 20 : 4096) + ports));
                break;
            }
            case Spoiled::kUnreadable:
                // COM1 goes with the rest of the file: its default device.
                ASSERT_TRUE(WriteFile(file, "[Settings]\nFixedFrequ1=7050000\n"));
                ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
                break;
        }
    }

    const QByteArray kFolderStandIn = "a file where the settings folder belongs";
};

TEST_P(SpoiledSettings, StartWithTheDefaultsAndEndCleanly) {
    const SpoiledCase& c = GetParam();
    if (c.how == Spoiled::kUnreadable && RerunUnprivileged()) return;  // root reads any file
    Spoil(c.how);
    std::vector<UINT> memories;
    int port = 0;
    RunApp([&](CVfoControlDlg& d) {
        for (const Memory& memory : kMemories)
            memories.push_back(d.*memory.frequency);
        port = d.m_nComPort;
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1))->setText("3600000");
        d.SendNotify(IDOK, Notify::Clicked);
        EXPECT_TRUE(d.IsEnded());
    });

    EXPECT_EQ(memories, std::vector<UINT>(10, 0u));
    EXPECT_EQ(port, 1);
    if (c.com1Kept) {
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    }
    if (c.how == Spoiled::kFolderIsAFile) {
        QFile standIn(Folder());
        ASSERT_TRUE(standIn.open(QIODevice::ReadOnly));
        EXPECT_EQ(standIn.readAll(), kFolderStandIn) << "the file in the folder's place is left alone";
    }
    EXPECT_EQ(Stored("FixedFrequ1"), c.storedAtExit ? QVariant(3600000) : QVariant());
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SpoiledSettings,
    ::testing::Values(SpoiledCase{"FolderIsAFile", Spoiled::kFolderIsAFile, false, false},
                      SpoiledCase{"BinaryJunk", Spoiled::kBinaryJunk, true, true},
                      SpoiledCase{"FourMegabytesOfJunk", Spoiled::kHugeJunk, true, true},
                      SpoiledCase{"Unreadable", Spoiled::kUnreadable, false, true}),
    [](const ::testing::TestParamInfo<SpoiledCase>& info) { return std::string(info.param.name); });

// A settings file that is not a regular file is never opened: the run starts
// with the defaults and says so once, and the path stays as it was, also when
// a port's device is set during the run (the link keeps its ports in the same
// store, for this run only).
class NonRegularSettings : public Startup, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NonRegularSettings, StartWithTheDefaultsSaySoOnceAndLeaveThePathAlone) {
    const QString file = settings.programSettingsFile();
    Store("FixedFrequ1", 7050000);
    QSettings().sync();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_NO_FATAL_FAILURE(MakeInPlaceOfAFile(GetParam(), file));
    const QString node = NodeOf(file);
    const QString folder = QFileInfo(file).path();
    const QStringList entries = EntriesOf(folder);
    UINT memory1 = 1;
    QString assigned;
    RunApp([&](CVfoControlDlg& d) {
        memory1 = d.m_FixedFrequ1;
        SetPortDevice("COM2", "/dev/ttyUSB7");
        assigned = PortDevice("COM2");
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1))->setText("3600000");
        d.SendNotify(IDOK, Notify::Clicked);
    });

    EXPECT_EQ(memory1, 0u);
    EXPECT_EQ(assigned, "/dev/ttyUSB7");
    const QStringList told = MessagesNaming(file);
    ASSERT_EQ(told.size(), 1) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(told.front().contains(QLatin1String(WordInReason(GetParam())))) << told.front().toStdString();
    EXPECT_EQ(NodeOf(file), node) << "replaced";
    EXPECT_EQ(EntriesOf(folder), entries) << "no leftovers";
}

INSTANTIATE_TEST_SUITE_P(Settings, NonRegularSettings, ::testing::ValuesIn(kEveryNotAFile),
                         [](const ::testing::TestParamInfo<NotAFile>& info) {
                             return std::string(NameOf(info.param));
                         });

// The settings cannot be written at exit: one message names the file and
// why, the file keeps what it held, and nothing is left beside it. A
// file-size limit fails the write; it must not end the program (SIGXFSZ).
enum class Unwritable { kReadOnlyFolder, kReadOnlyFile, kFileSizeLimit };

struct UnwritableCase {
    const char* name;
    Unwritable how;
    const char* reason;  // in the message's detail
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwritableSettings : public Startup, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableSettings, AreToldAtExitAndTheFileKeepsWhatItHeld) {
    const UnwritableCase& c = GetParam();
    // Root writes into read-only folders and files; a file-size limit binds it too.
    if (c.how != Unwritable::kFileSizeLimit && RerunUnprivileged()) return;
    const QString file = settings.programSettingsFile();
    const QString folder = QFileInfo(file).path();
    Store("FixedFrequ1", 7050000);
    QSettings().sync();
    QFile readBack(file);
    ASSERT_TRUE(readBack.open(QIODevice::ReadOnly));
    const QByteArray before = readBack.readAll();
    readBack.close();
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (c.how == Unwritable::kReadOnlyFolder) {
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    if (c.how == Unwritable::kReadOnlyFile) {
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    }
    rlimit oldLimit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    UINT memory1 = 0;
    RunApp([&](CVfoControlDlg& d) {
        memory1 = d.m_FixedFrequ1;
        if (c.how == Unwritable::kFileSizeLimit) {
            rlimit limit = oldLimit;
            limit.rlim_cur = 16;
            EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        }
        qobject_cast<QLineEdit*>(d.GetDlgItem(IDC_FIXED_FREQU1))->setText("3600000");
        d.SendNotify(IDOK, Notify::Clicked);
    });
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    QFile::setPermissions(folder, writable | QFileDevice::ExeOwner);
    QFile::setPermissions(file, writable);

    EXPECT_EQ(memory1, 7050000u);
    const QStringList told = MessagesNaming(file);
    ASSERT_EQ(told.size(), 1) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(told.front().contains(QLatin1String(c.reason))) << told.front().toStdString();
    ASSERT_TRUE(readBack.open(QIODevice::ReadOnly));
    EXPECT_EQ(readBack.readAll(), before);
    EXPECT_EQ(EntriesOf(folder), QStringList{"vfocontrol.conf"});
}

INSTANTIATE_TEST_SUITE_P(
    Settings, UnwritableSettings,
    ::testing::Values(UnwritableCase{"ReadOnlyFolder", Unwritable::kReadOnlyFolder, "Permission denied"},
                      UnwritableCase{"ReadOnlyFile", Unwritable::kReadOnlyFile, "read-only"},
                      UnwritableCase{"FileSizeLimit", Unwritable::kFileSizeLimit, "File too large"}),
    [](const ::testing::TestParamInfo<UnwritableCase>& info) { return std::string(info.param.name); });

}  // namespace
