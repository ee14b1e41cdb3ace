// "Store to File" and "Read from File": the 64-byte ".vfo" file, the file
// dialogs (through their seam, and once for real), and failed saves and reads.

#include "dialog/VfoControlDlg.h"
#include "framework/FileDialog.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallDisk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

constexpr char kFixtureDir[] = VFO_FIXTURE_DIR;
const QString kFilter = QStringLiteral("DDS VFO Files (*.vfo)");

QByteArray Fixture(const char* name) {
    QByteArray bytes =
        FileContents(QString::fromLatin1(kFixtureDir) + QLatin1Char('/') + QLatin1String(name));
    EXPECT_EQ(bytes.size(), 64) << "fixture " << name;
    return bytes;
}

// The 24 fields of the file.
using TableFields = BandTable;

// A freshly opened dialog; tests/fixtures/default.vfo holds it.
const TableFields kDefaults{{}, {}, 10000, 10000000};
// tests/fixtures/varied.vfo holds these.
const TableFields kVaried{
    {1000000, 2345678, 3456789, 12, 40000000, 16777216, 0, 7000000, 23500000, 33554431, 39999999},
    {1, 0, 1, 1, 0, 0, 0, 1, 0, 0, 1},
    4660,
    12000000};

// Answers every file dialog in place of the window and keeps what was asked.
class FileDialogStub {
public:
    FileDialogStub() {
        m_previous = AfxSetFileDialogHandler([this](const FileDialogRequest& request) {
            requests.push_back(request);
            return reply;
        });
    }
    ~FileDialogStub() { AfxSetFileDialogHandler(std::move(m_previous)); }
    FileDialogStub(const FileDialogStub&) = delete;
    FileDialogStub& operator=(const FileDialogStub&) = delete;

    void Choose(const QString& path) { reply = {IDOK, path}; }
    void Cancel() { reply = {IDCANCEL, {}}; }

    FileDialogReply reply;
    std::vector<FileDialogRequest> requests;

private:
    FileDialogHandler m_previous;
};

class DataFileTest : public DialogTest {
protected:
    QString PathIn(const QString& name) const { return dir.filePath(name); }

    // Fields only: "Read from File" takes nothing from the controls.
    void SetFields(const TableFields& f) { BandTableToFields(f); }

    // As a user would: typing and ticking.
    void Enter(const TableFields& f) {
        for (const Band& band : kBands) {
            const auto i = static_cast<std::size_t>(BandIndex(band));
            TypeInto(band.corrId, QString::number(f.corr[i]));
            if (Button(band.subId)->isChecked() != (f.sub[i] != 0)) Click(band.subId);
        }
        TypeInto(IDC_MIN_FREQ, QString::number(f.minFreq));
        TypeInto(IDC_MAX_FREQ, QString::number(f.maxFreq));
    }

    void ExpectOneFileError(const QString& path) {
        ASSERT_EQ(messages.requests.size(), 1u) << messages.texts().join('\n').toStdString();
        const MessageBoxRequest& box = messages.requests.front();
        EXPECT_NE(box.type & MB_ICONSTOP, 0u);
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(path))) << box.text.toStdString();
        EXPECT_FALSE(box.detail.isEmpty()) << "the reason";
    }

    QTemporaryDir dir;
    FileDialogStub files;
};

struct StoreCase {
    const char* name;
    bool typed;  // enter the values, or store a fresh dialog as it is
    TableFields fields;
    const char* fixture;
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFileStoreTest : public DataFileTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(DataFileStoreTest, WritesTheFixtureByteForByte) {
    OpenDialog();
    if (GetParam().typed) Enter(GetParam().fields);
    messages.clear();
    files.Choose(PathIn("out.vfo"));

    Click(IDC_STORE_FILE);

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(FileContents(PathIn("out.vfo")).toHex(' '), Fixture(GetParam().fixture).toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(Files, DataFileStoreTest,
                         ::testing::Values(StoreCase{"FreshDialog", false, kDefaults, "default.vfo"},
                                           StoreCase{"Varied", true, kVaried, "varied.vfo"}),
                         [](const ::testing::TestParamInfo<StoreCase>& info) {
                             return std::string(info.param.name);
                         });

// What the calculator gives is stored as it is: band C below zero as the 32
// bits the VFO adds, and read back it shows as the same negative number.
TEST_F(DataFileTest, StoresTheCalculatedTableAndReadsItBack) {
    OpenDialog();
    TypeInto(IDC_VFO_7MHZ, "7500000");
    Click(IDC_VFO_INVERS);  // clear: the normal sense
    Click(IDC_CALCULATE);
    files.Choose(PathIn("calculated.vfo"));
    messages.clear();

    Click(IDC_STORE_FILE);
    EXPECT_EQ(FileContents(PathIn("calculated.vfo")).toHex(' '), Fixture("calculated.vfo").toHex(' '));

    TypeInto(IDC_CORR_C, "0");
    Click(IDC_READ_FILE);
    EXPECT_EQ(Edit(IDC_CORR_C)->text(), "-500000");
    EXPECT_EQ(dlg->m_vfo.correction[BandOfLetter('C')], 4294467296u);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(DataFileTest, ReadingAFixtureShowsItsTable) {
    OpenDialog();
    messages.clear();
    files.Choose(QString::fromLatin1(kFixtureDir) + QStringLiteral("/varied.vfo"));

    Click(IDC_READ_FILE);

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(FieldBandTable(), kVaried);
    EXPECT_EQ(ShownBandTable(), kVaried);
}

// The file holds only the band table and the limits: PTT, clock trim, mode and
// the calculator's inputs keep what they hold at the time of reading.
TEST_F(DataFileTest, StoreThenReadGivesTheTableBackAndNothingElse) {
    const TableFields stored{
        {0, 40000000, 1, 256, 65536, 9999999, 12345678, 28000000, 28500000, 29100000, 5500000},
        {0, 1, 0, 0, 1, 1, 1, 0, 1, 1, 0},
        10000000,
        4000000};
    OpenDialog();
    Enter(stored);
    files.Choose(PathIn("round.vfo"));
    Click(IDC_STORE_FILE);
    SetFields(kDefaults);
    dlg->m_vfo.pttToGround = 1;
    dlg->m_vfo.clockTrim = 99;
    dlg->m_vfo.trxSplit = 1;
    dlg->m_vfo.twoVfo = 0;
    dlg->m_nVfo7MHz = 8000000;
    dlg->m_bVfoInvers = 0;
    messages.clear();

    Click(IDC_READ_FILE);

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(FieldBandTable(), stored);
    EXPECT_EQ(ShownBandTable(), stored);
    EXPECT_EQ(dlg->m_vfo.pttToGround, 1);
    EXPECT_EQ(dlg->m_vfo.clockTrim, 99);
    EXPECT_EQ(dlg->m_vfo.trxSplit, 1);
    EXPECT_EQ(dlg->m_vfo.twoVfo, 0);
    EXPECT_EQ(dlg->m_nVfo7MHz, 8000000u);
    EXPECT_EQ(dlg->m_bVfoInvers, 0);
    EXPECT_TRUE(Button(IDC_MODE_TRX_SPLIT)->isChecked());
    EXPECT_EQ(Edit(IDC_CLOCK_TRIM)->text(), "99");
}

struct VariantCase {
    const char* name;
    std::vector<std::pair<int, char>> patches;  // offset, byte
    int tail;                                   // bytes appended after the 64
    int band;                                   // whose subtract flag the patch sets, or -1
    int subtract;
};

void PrintTo(const VariantCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFileVariantTest : public DataFileTest, public ::testing::WithParamInterface<VariantCase> {};

TEST_P(DataFileVariantTest, ReadsFlagsByBitZeroAndOnlyTheFirst64Bytes) {
    const VariantCase& c = GetParam();
    QByteArray bytes = Fixture("varied.vfo");
    for (const auto& [offset, value] : c.patches)
        bytes[offset] = value;
    bytes.append(c.tail, '\xFF');
    ASSERT_TRUE(WriteFile(PathIn("variant.vfo"), bytes));
    TableFields expected = kVaried;
    if (c.band >= 0) expected.sub[static_cast<std::size_t>(c.band)] = c.subtract;
    OpenDialog();
    messages.clear();
    files.Choose(PathIn("variant.vfo"));

    Click(IDC_READ_FILE);

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(FieldBandTable(), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, DataFileVariantTest,
                         ::testing::Values(VariantCase{"FlagByte2_BandA_Adds", {{44, 2}}, 0, 0, 0},
                                           VariantCase{"FlagByte3_BandB_Subtracts", {{45, 3}}, 0, 1, 1},
                                           VariantCase{"FlagByteFE_BandK_Adds", {{54, '\xFE'}}, 0, 10, 0},
                                           VariantCase{"Byte55_Ignored", {{55, '\xFF'}}, 0, -1, 0},
                                           VariantCase{"HundredBytes_First64Count", {}, 36, -1, 0}),
                         [](const ::testing::TestParamInfo<VariantCase>& info) {
                             return std::string(info.param.name);
                         });

struct RejectCase {
    const char* name;
    int length;  // bytes of the varied fixture written; -1: no file at all
};

void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFileRejectTest : public DataFileTest, public ::testing::WithParamInterface<RejectCase> {};

// Nothing is taken from the file, and the closing exchange does not run: the
// value typed into a control stays there.
TEST_P(DataFileRejectTest, ReportsTheFileAndChangesNothing) {
    const QString path = PathIn("short.vfo");
    if (GetParam().length >= 0) {
        ASSERT_TRUE(WriteFile(path, Fixture("varied.vfo").left(GetParam().length)));
    }
    OpenDialog();
    TypeInto(IDC_CORR_A, "123");
    messages.clear();
    files.Choose(path);

    Click(IDC_READ_FILE);

    ExpectOneFileError(path);
    EXPECT_EQ(FieldBandTable(), kDefaults);
    EXPECT_EQ(Edit(IDC_CORR_A)->text(), "123");
}

INSTANTIATE_TEST_SUITE_P(Files, DataFileRejectTest,
                         ::testing::Values(RejectCase{"TenBytes", 10}, RejectCase{"Empty", 0},
                                           RejectCase{"Missing", -1}),
                         [](const ::testing::TestParamInfo<RejectCase>& info) {
                             return std::string(info.param.name);
                         });

// A full disk is a tmpfs of its own where the test may mount one, else a
// file-size limit; the limit alone stands for a disk with room for a few
// bytes.
enum class Obstacle { kReadOnlyFolder, kFullDisk, kFileSizeLimit };

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
    const char* reason;  // in the message's detail
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.name;
}

class DataFileUnwritableTest : public DataFileTest, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(DataFileUnwritableTest, KeepsTheOldFileWholeAndSaysWhy) {
    Obstacle obstacle = GetParam().obstacle;
    QLatin1String reason(GetParam().reason);
    if (obstacle == Obstacle::kReadOnlyFolder && RerunUnprivileged()) return;  // root writes anywhere
    const QString folder = PathIn("target");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::optional<SmallDisk> disk;
    if (obstacle == Obstacle::kFullDisk && !disk.emplace(folder, 8).mounted()) {
        NoteFullDiskStandIn(*disk);
        obstacle = Obstacle::kFileSizeLimit;
        reason = QLatin1String("File too large");
    }
    const QString path = folder + QStringLiteral("/old.vfo");
    const QByteArray old = Fixture("varied.vfo");
    ASSERT_TRUE(WriteFile(path, old));
    OpenDialog();  // its fields are the defaults, which differ from the old file
    messages.clear();
    files.Choose(path);

    if (obstacle == Obstacle::kReadOnlyFolder) {
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        Click(IDC_STORE_FILE);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else if (obstacle == Obstacle::kFullDisk) {
        ASSERT_TRUE(disk->LeaveFree(0));
        Click(IDC_STORE_FILE);
    } else {
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.IsSet());
        Click(IDC_STORE_FILE);
    }

    ExpectOneFileError(path);
    if (!messages.requests.empty()) {
        EXPECT_TRUE(messages.requests.front().detail.contains(reason))
            << messages.requests.front().detail.toStdString();
    }
    EXPECT_EQ(FileContents(path).toHex(' '), old.toHex(' '));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"old.vfo"}) << "no leftovers";
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, DataFileUnwritableTest,
    ::testing::Values(ObstacleCase{"ReadOnlyFolder", Obstacle::kReadOnlyFolder, "Permission denied"},
                      ObstacleCase{"FullDisk", Obstacle::kFullDisk, "No space left on device"},
                      ObstacleCase{"FileSizeLimit", Obstacle::kFileSizeLimit, "File too large"}),
    [](const ::testing::TestParamInfo<ObstacleCase>& info) { return std::string(info.param.name); });

// Room for none of the 64 bytes, or for all but the last: the save fails as a
// whole, whether or not a file was there before.
TEST_F(DataFileTest, SaveThatRunsOutOfRoomLeavesNothingHalfWritten) {
    const QByteArray old = Fixture("varied.vfo");
    OpenDialog();
    for (const rlim_t room : {rlim_t{0}, rlim_t{63}}) {
        for (const bool earlierFile : {true, false}) {
            SCOPED_TRACE(testing::Message() << room << " bytes of room, earlier file: " << earlierFile);
            QDir(dir.path()).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dir.path()));
            const QString path = PathIn("old.vfo");
            if (earlierFile) {
                ASSERT_TRUE(WriteFile(path, old));
            }
            messages.clear();
            files.Choose(path);
            {
                FileSizeLimit limit(room);
                ASSERT_TRUE(limit.IsSet());
                Click(IDC_STORE_FILE);
            }

            ExpectOneFileError(path);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      earlierFile ? QStringList{"old.vfo"} : QStringList{});
            if (earlierFile) {
                EXPECT_EQ(FileContents(path).toHex(' '), old.toHex(' '));
            }
        }
    }
}

// What a named path can be instead of a regular file. Each is refused at
// once with what it is: a FIFO must not block the open, a device must not
// read as 64 zero bytes, and a save must leave each in its place.
// Each kind, and /dev/zero itself (nullopt).
class DataFileNonRegularTest : public DataFileTest,
                               public ::testing::WithParamInterface<std::optional<NotAFile>> {};

TEST_P(DataFileNonRegularTest, IsRefusedAtOnceWithWhatItIs) {
    const std::optional<NotAFile> kind = GetParam();
    const QString path = kind ? PathIn(QStringLiteral("named.vfo")) : QStringLiteral("/dev/zero");
    const QLatin1String word(kind ? WordInReason(*kind) : "device");
    if (kind) {
        ASSERT_NO_FATAL_FAILURE(MakeInPlaceOfAFile(*kind, path));
    }
    const QString node = NodeOf(path);
    const QStringList entries = EntriesOf(dir.path());
    OpenDialog();
    TypeInto(IDC_CORR_A, "123");
    messages.clear();
    files.Choose(path);

    Click(IDC_READ_FILE);

    ASSERT_NO_FATAL_FAILURE(ExpectOneFileError(path));
    EXPECT_TRUE(messages.requests.front().detail.contains(word))
        << messages.requests.front().detail.toStdString();
    EXPECT_EQ(FieldBandTable(), kDefaults);
    EXPECT_EQ(Edit(IDC_CORR_A)->text(), "123");

    if (!kind) return;  // no save is tried on the system's own device
    messages.clear();

    Click(IDC_STORE_FILE);

    ASSERT_NO_FATAL_FAILURE(ExpectOneFileError(path));
    EXPECT_TRUE(messages.requests.front().detail.contains(word))
        << messages.requests.front().detail.toStdString();
    EXPECT_EQ(NodeOf(path), node) << "replaced";
    EXPECT_EQ(EntriesOf(dir.path()), entries) << "no leftovers";
}

INSTANTIATE_TEST_SUITE_P(Paths, DataFileNonRegularTest,
                         ::testing::Values(NotAFile::kFifo, NotAFile::kFolder, NotAFile::kSocket,
                                           NotAFile::kLinkToDevice, std::nullopt),
                         [](const ::testing::TestParamInfo<std::optional<NotAFile>>& info) {
                             return std::string(info.param ? NameOf(*info.param) : "DevZero");
                         });

// Nothing is stored unless the whole table was taken in: a refusal in it, or
// before it, shows no file dialog and writes no file, and the exchange's
// message is the only one.
TEST_F(DataFileTest, StoreAfterARefusedExchangeWritesNothing) {
    const struct {
        int id;
        const char* typed;
        QString message;
    } refused[] = {
        {IDC_CORR_A, "50000000", CorrectionRangeMessage()},
        {IDC_MAX_FREQ, "abc", QString::fromLatin1(kMsgNotPositiveInteger)},
        {IDC_SPEED, "99", RangeMessage(100, 10000)},
    };
    for (const auto& [id, typed, message] : refused) {
        SCOPED_TRACE(typed);
        OpenDialog();
        TypeInto(id, typed);
        messages.clear();
        files.requests.clear();
        files.Choose(PathIn("refused.vfo"));

        Click(IDC_STORE_FILE);

        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_TRUE(files.requests.empty()) << "a file dialog was shown";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

// A refusal past the table (the clock trim, the calculator's VFO) keeps
// nothing of the table from being taken in: the file is written.
TEST_F(DataFileTest, StoreAfterARefusalPastTheTableWritesTheTable) {
    const struct {
        int id;
        const char* typed;
        QString message;
    } refused[] = {
        {IDC_CLOCK_TRIM, "256", RangeMessage(0, 255)},
        {IDC_VFO_7MHZ, "3000000", RangeMessage(4000000, 9500000)},
    };
    for (const auto& [id, typed, message] : refused) {
        SCOPED_TRACE(typed);
        OpenDialog();
        Enter(kVaried);
        TypeInto(id, typed);
        const QString path = PathIn(QString::number(id) + QStringLiteral(".vfo"));
        files.Choose(path);
        messages.clear();

        Click(IDC_STORE_FILE);

        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_EQ(FileContents(path).toHex(' '), Fixture("varied.vfo").toHex(' '));
    }
}

// Cancelled, "Store to File" has only taken the controls in.
TEST_F(DataFileTest, CancelledStoreWritesNothing) {
    OpenDialog();
    TypeInto(IDC_CORR_A, "555");
    messages.clear();
    files.Cancel();

    Click(IDC_STORE_FILE);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(dlg->m_vfo.correction[BandOfLetter('A')], 555u);
}

// Cancelled, "Read from File" still shows the fields, over what was typed.
TEST_F(DataFileTest, CancelledReadShowsTheFieldsAgain) {
    OpenDialog();
    dlg->m_vfo.correction[BandOfLetter('B')] = 4321;  // not yet shown
    TypeInto(IDC_CORR_A, "777");
    files.Cancel();

    Click(IDC_READ_FILE);

    EXPECT_EQ(Edit(IDC_CORR_A)->text(), "0");
    EXPECT_EQ(dlg->m_vfo.correction[BandOfLetter('A')], 0u);
    EXPECT_EQ(Edit(IDC_CORR_B)->text(), "4321");
}

TEST_F(DataFileTest, AsksTheFileDialogsForVfoFiles) {
    OpenDialog();
    files.Cancel();

    Click(IDC_STORE_FILE);
    Click(IDC_READ_FILE);

    ASSERT_EQ(files.requests.size(), 2u);
    const FileDialogRequest& save = files.requests[0];
    EXPECT_FALSE(save.openFileDialog);
    EXPECT_EQ(save.defaultExt, "vfo");
    EXPECT_EQ(save.fileName, "dds_values");
    EXPECT_EQ(save.filter, kFilter);
    EXPECT_NE(save.flags & OFN_OVERWRITEPROMPT, 0u);
    const FileDialogRequest& open = files.requests[1];
    EXPECT_TRUE(open.openFileDialog);
    EXPECT_EQ(open.defaultExt, "");
    EXPECT_EQ(open.fileName, "");
    EXPECT_EQ(open.filter, kFilter);
}

// The dialogs open in the home folder at first, then where a file was last
// stored or read; a store that failed, a cancelled dialog and a read that
// failed leave the folder as it was.
TEST_F(DataFileTest, EachFileDialogOpensWhereTheLastFileWasStoredOrRead) {
    const QString kept = PathIn("kept");
    const QString other = PathIn("other");
    ASSERT_TRUE(QDir().mkpath(kept) && QDir().mkpath(other) && QDir().mkpath(PathIn("locked")));
    OpenDialog();
    messages.clear();
    const auto folderOfNextDialog = [&] {
        files.Cancel();
        Click(IDC_READ_FILE);
        return files.requests.empty() ? QString() : files.requests.back().folder;
    };
    EXPECT_EQ(folderOfNextDialog(), QDir::homePath()) << "the first time";

    files.Choose(kept + QStringLiteral("/table"));
    Click(IDC_STORE_FILE);
    ASSERT_TRUE(QFileInfo::exists(kept + QStringLiteral("/table.vfo")));
    EXPECT_EQ(files.requests.back().folder, QDir::homePath());
    EXPECT_EQ(folderOfNextDialog(), kept);

    files.Choose(other + QStringLiteral("/missing.vfo"));  // a read that fails
    Click(IDC_READ_FILE);
    files.Choose(PathIn("locked/no-folder/x.vfo"));  // a store that fails
    Click(IDC_STORE_FILE);
    EXPECT_EQ(messages.requests.size(), 2u) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(folderOfNextDialog(), kept);

    ASSERT_TRUE(QFile::copy(kept + QStringLiteral("/table.vfo"), other + QStringLiteral("/copy.vfo")));
    files.Choose(other + QStringLiteral("/copy.vfo"));
    Click(IDC_READ_FILE);
    EXPECT_EQ(folderOfNextDialog(), other) << "where a file was read";

    ASSERT_TRUE(QDir(other).removeRecursively());
    EXPECT_EQ(folderOfNextDialog(), QDir::homePath()) << "a folder that is gone";
}

TEST_F(DataFileTest, AddsTheExtensionToANameWithoutOne) {
    const std::pair<const char*, const char*> cases[] = {
        {"mine", "mine.vfo"},
        {"mine.vfo", "mine.vfo"},
        {"mine.bak", "mine.bak"},
    };
    OpenDialog();
    for (const auto& [typed, written] : cases) {
        SCOPED_TRACE(typed);
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        files.Choose(PathIn(typed));

        Click(IDC_STORE_FILE);

        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        EXPECT_EQ(FileContents(PathIn(written)).size(), 64);
    }
}

// Closes whatever modal window is still open after 30 s, so that a real
// dialog the test fails to answer never hangs the run.
class ModalWatchdog {
public:
    ModalWatchdog() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        m_timer.start(30000);
    }

private:
    QTimer m_timer;
};

// The real Qt dialog, no seam: it adds the extension before it checks for an
// existing file, and asks before replacing it.
TEST(DataFileDialogTest, RealSaveDialogAddsTheExtensionAndAsksBeforeReplacing) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath("mine.vfo"), "old"));
    bool typed = false;
    QString question;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        } else if (auto* fileDialog = qobject_cast<QFileDialog*>(modal); fileDialog && !typed) {
            typed = true;
            QDialog* asDialog = fileDialog;
            auto* nameEdit = fileDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nameEdit) return asDialog->reject();  // the test then fails on the result
            nameEdit->setText(dir.filePath("mine"));
            QTimer::singleShot(0, fileDialog, [asDialog] { asDialog->accept(); });
        }
    });
    user.start(50);
    const ModalWatchdog watchdog;

    CFileDialog dialog(FALSE, "vfo", "dds_values", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter);
    const INT_PTR result = dialog.DoModal();

    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(QFileInfo(dialog.GetPathName()), QFileInfo(dir.filePath("mine.vfo")));
    EXPECT_TRUE(question.contains("mine.vfo")) << "asked: '" << question.toStdString() << "'";
}

// The real Qt dialogs open in the folder the program remembers, not in the
// current one.
TEST(DataFileDialogTest, RealDialogsOpenInTheRememberedFolder) {
    SettingsSandbox settings;
    QTemporaryDir kept;
    RememberFileFolder(kept.filePath("table.vfo"));
    QStringList opened;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (auto* fileDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            opened += fileDialog->directory().absolutePath();
            fileDialog->reject();
        }
    });
    user.start(50);
    const ModalWatchdog watchdog;

    EXPECT_EQ(CFileDialog(TRUE, {}, {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter).DoModal(), IDCANCEL);
    EXPECT_EQ(
        CFileDialog(FALSE, "vfo", "dds_values", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFilter).DoModal(),
        IDCANCEL);

    const QString folder = QDir(kept.path()).absolutePath();
    EXPECT_EQ(opened, (QStringList{folder, folder}));
}

}  // namespace
