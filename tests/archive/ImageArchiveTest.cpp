// The kept memory images on their own: names, the pair, "same as the newest",
// the limit, and folders that refuse them.

#include "archive/ImageArchive.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using Record = ImageArchive::Record;

// A record no other seed gives.
Record Pattern(int seed) {
    Record r{};
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<std::uint8_t>(seed * 31 + static_cast<int>(i) * 7);
    return r;
}

QByteArray AsBytes(const Record& r) {
    return {reinterpret_cast<const char*>(r.data()), static_cast<qsizetype>(r.size())};
}

const QDateTime kNoon(QDate(2026, 12, 24), QTime(12, 0, 0), QTimeZone::utc());

class ImageArchiveTest : public ::testing::Test {
protected:
    QString folder() const { return dir.filePath(QStringLiteral("data/ZORVAN_DDS/images")); }
    QString In(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    QStringList Entries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir;
};

TEST_F(ImageArchiveTest, StoresThePairNamedByTheUtcTimeInAFolderItMakes) {
    const ImageArchive archive(folder());
    // 13:30:59 at UTC+1 is 12:30:59 UTC.
    const QDateTime when(QDate(2026, 12, 24), QTime(13, 30, 59), QTimeZone(3600));

    const ArchiveResult result = archive.Keep(Pattern(1), Pattern(2), when);

    EXPECT_EQ(result.outcome, ArchiveResult::Stored) << result.reason.toStdString();
    EXPECT_EQ(result.path, In("20261224T123059Z.img"));
    EXPECT_EQ(Entries(), (QStringList{"20261224T123059Z.img", "20261224T123059Z.vfo"}));
    EXPECT_EQ(FileContents(In("20261224T123059Z.img")), AsBytes(Pattern(1)));
    EXPECT_EQ(FileContents(In("20261224T123059Z.vfo")), AsBytes(Pattern(2)));
}

// Only the newest counts: an image that went back to an older one is kept again.
TEST_F(ImageArchiveTest, AnImageEqualToTheNewestAddsNothing) {
    const ImageArchive archive(folder());
    struct Step {
        int image;
        ArchiveResult::Outcome outcome;
        const char* newest;
    };
    const Step steps[] = {
        {1, ArchiveResult::Stored, "20261224T120000Z"},
        {1, ArchiveResult::Unchanged, "20261224T120000Z"},
        {2, ArchiveResult::Stored, "20261224T120002Z"},
        {1, ArchiveResult::Stored, "20261224T120003Z"},
    };
    int second = 0;  // one read a second
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "read at second " << second);
        const ArchiveResult result = archive.Keep(Pattern(step.image), Pattern(50), kNoon.addSecs(second++));

        EXPECT_EQ(result.outcome, step.outcome) << result.reason.toStdString();
        EXPECT_EQ(result.path, In(QString::fromLatin1(step.newest) + ".img"));
        EXPECT_EQ(archive.Kept().last(), step.newest);
    }
    EXPECT_EQ(archive.Kept().size(), 3);
}

// Eleven reads in one second: each gets a name of its own, and "_10" comes
// after "_9", so the eleventh is the newest.
TEST_F(ImageArchiveTest, ReadsWithinOneSecondAreNumberedInOrder) {
    const ImageArchive archive(folder());
    for (int n = 1; n <= 11; ++n)
        ASSERT_EQ(archive.Keep(Pattern(n), Pattern(n), kNoon).outcome, ArchiveResult::Stored);

    const QStringList kept = archive.Kept();
    ASSERT_EQ(kept.size(), 11);
    EXPECT_EQ(kept.first(), "20261224T120000Z");
    EXPECT_EQ(kept[1], "20261224T120000Z_2");
    EXPECT_EQ(kept.last(), "20261224T120000Z_11");
    EXPECT_EQ(FileContents(In("20261224T120000Z_11.img")), AsBytes(Pattern(11)));
    EXPECT_EQ(archive.Keep(Pattern(11), Pattern(11), kNoon.addSecs(1)).outcome, ArchiveResult::Unchanged);
    EXPECT_EQ(archive.Keep(Pattern(10), Pattern(10), kNoon.addSecs(1)).outcome, ArchiveResult::Stored);
}

// The oldest pairs go, both files; what is not a kept image of ours stays,
// and no link is followed out of the folder.
TEST_F(ImageArchiveTest, DropsTheOldestPairsBeyondTheLimitAndNothingElse) {
    const QString outside = dir.filePath(QStringLiteral("outside.img"));
    ASSERT_TRUE(WriteFile(outside, AsBytes(Pattern(9))));
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QStringList foreign = {"notes.txt", "20261224T115959Z.bak"};
    for (const QString& name : foreign)
        ASSERT_TRUE(WriteFile(In(name), "mine"));
    // Named like the oldest image of all, but a link: it is not one of ours.
    ASSERT_TRUE(QFile::link(outside, In("20000101T000000Z.img")));
    const ImageArchive archive(folder(), 3);

    for (int n = 0; n < 5; ++n) {
        ASSERT_EQ(archive.Keep(Pattern(n), Pattern(n), kNoon.addSecs(n)).outcome, ArchiveResult::Stored);
        // The data file of the first pair is a link out of the folder.
        if (n == 0) {
            ASSERT_TRUE(QFile::remove(In("20261224T120000Z.vfo")));
            ASSERT_TRUE(QFile::link(outside, In("20261224T120000Z.vfo")));
        }
    }

    EXPECT_EQ(archive.Kept(), (QStringList{"20261224T120002Z", "20261224T120003Z", "20261224T120004Z"}));
    QStringList expected = foreign;
    expected << "20000101T000000Z.img"
             << "20261224T120000Z.vfo";
    for (const QString& stem : archive.Kept())
        expected << stem + ".img" << stem + ".vfo";
    expected.sort();
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(FileContents(outside), AsBytes(Pattern(9)));
    EXPECT_EQ(FileContents(In("20261224T120004Z.img")), AsBytes(Pattern(4)));
}

// The names' times are the clock's at each read, and the clock may have been
// set back since: the pair just kept stays whatever the names beside it say,
// and the others go oldest name first.
TEST_F(ImageArchiveTest, ThePairJustKeptStaysBesidePairsNamedInTheFuture) {
    const ImageArchive archive(folder());
    const QDateTime future = kNoon.addYears(4);
    for (int n = 0; n < ImageArchive::kKeptImages; ++n)
        ASSERT_EQ(archive.Keep(Pattern(n), Pattern(n), future.addSecs(n)).outcome, ArchiveResult::Stored);
    const QStringList named = archive.Kept();

    const ArchiveResult back = archive.Keep(Pattern(300), Pattern(301), kNoon);
    ASSERT_EQ(back.outcome, ArchiveResult::Stored) << back.reason.toStdString();
    EXPECT_EQ(back.path, In("20261224T120000Z.img"));
    EXPECT_EQ(FileContents(In("20261224T120000Z.img")), AsBytes(Pattern(300)));
    EXPECT_EQ(FileContents(In("20261224T120000Z.vfo")), AsBytes(Pattern(301)));
    // The oldest name made room.
    const auto keptBeside = [&](const QString& newest) {
        return (QStringList{newest} + named.mid(1)).join(' ').toStdString();
    };
    EXPECT_EQ(archive.Kept().join(' ').toStdString(), keptBeside("20261224T120000Z"));

    // The next read goes the same way; the one before it is now the oldest.
    const ArchiveResult next = archive.Keep(Pattern(302), Pattern(302), kNoon.addSecs(1));
    ASSERT_EQ(next.outcome, ArchiveResult::Stored) << next.reason.toStdString();
    EXPECT_EQ(archive.Kept().join(' ').toStdString(), keptBeside("20261224T120001Z"));
    EXPECT_EQ(Entries().size(), 2 * ImageArchive::kKeptImages) << "no half pair";
}

// Two programs reading in the same second, each keeping 200 images: every
// image reported kept is on disk as it was read, whole and in its own pair.
TEST_F(ImageArchiveTest, TwoInstancesKeepingAtOnceNeverWriteOverEachOther) {
    constexpr int kReads = 200;
    constexpr int kInstances = 2;
    // A record of its own for every read of every instance.
    const auto image = [](int instance, int read) {
        Record r = Pattern(read);
        r[0] = static_cast<std::uint8_t>(instance);
        return r;
    };
    const auto dataFile = [&image](int instance, int read) {
        Record r = image(instance, read);
        r[1] = static_cast<std::uint8_t>(~r[1]);
        return r;
    };
    std::vector<std::vector<ArchiveResult>> results(kInstances);
    std::vector<std::thread> instances;
    instances.reserve(kInstances);
    for (int instance = 0; instance < kInstances; ++instance) {
        instances.emplace_back([&, instance] {
            const ImageArchive archive(folder(), 2 * kInstances * kReads);
            for (int read = 0; read < kReads; ++read)
                results[instance].push_back(
                    archive.Keep(image(instance, read), dataFile(instance, read), kNoon));
        });
    }
    for (std::thread& running : instances)
        running.join();

    QStringList lost;  // reads not on disk as they were reported kept
    QSet<QString> paths;
    for (int instance = 0; instance < kInstances; ++instance) {
        for (int read = 0; read < kReads; ++read) {
            const ArchiveResult& result = results[instance][read];
            paths.insert(result.path);
            if (result.outcome != ArchiveResult::Stored ||
                FileContents(result.path) != AsBytes(image(instance, read)) ||
                FileContents(result.path.chopped(4) + ".vfo") != AsBytes(dataFile(instance, read)))
                lost << QStringLiteral("%1/%2 %3").arg(instance).arg(read).arg(result.reason);
        }
    }
    EXPECT_EQ(lost.size(), 0) << "lost " << lost.mid(0, 5).join(", ").toStdString() << " ...";
    EXPECT_EQ(paths.size(), kInstances * kReads);
    EXPECT_EQ(Entries().size(), 2 * kInstances * kReads) << "leftovers or half pairs";
}

TEST_F(ImageArchiveTest, TheDefaultFolderIsTheOrganisationsImagesFolder) {
    SettingsSandbox sandbox;  // XDG_DATA_HOME of its own

    EXPECT_EQ(ImageArchive::DefaultFolder(), sandbox.dataFolder() + QStringLiteral("/ZORVAN_DDS/images"));
    EXPECT_EQ(ImageArchive().Folder(), ImageArchive::DefaultFolder());
}

// A full disk is a tmpfs of its own where the test may mount one, else a
// file-size limit.
enum class Obstacle {
    kFileInPlaceOfTheFolder,
    kFileInPlaceOfAParent,
    kReadOnlyFolder,
    kFullDisk,
    kFileSizeLimit
};

struct ObstacleCase {
    const char* name;
    Obstacle obstacle;
    const char* inReason;  // words the reason must hold
    rlim_t room = 0;       // kFileSizeLimit: bytes a file may have
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageArchiveObstacleTest : public ImageArchiveTest,
                                 public ::testing::WithParamInterface<ObstacleCase> {};

// Nothing is added, nothing kept before is touched, and the reason says why.
TEST_P(ImageArchiveObstacleTest, FailsWithAReasonAndLeavesWhatWasKept) {
    ObstacleCase c = GetParam();
    if (c.obstacle == Obstacle::kReadOnlyFolder && RerunUnprivileged()) return;  // root writes anywhere
    const ImageArchive archive(folder());
    // On the folder's parent, so that the filler is not among the entries.
    std::optional<SmallDisk> disk;
    if (c.obstacle == Obstacle::kFullDisk) {
        const QString parent = QFileInfo(folder()).path();
        ASSERT_TRUE(QDir().mkpath(parent));
        if (!disk.emplace(parent, 8).mounted()) {
            NoteFullDiskStandIn(*disk);
            c = {c.name, Obstacle::kFileSizeLimit, "File too large", 0};
        }
    }
    QStringList before;
    if (c.obstacle == Obstacle::kFileInPlaceOfTheFolder) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(folder()).path()));
        ASSERT_TRUE(WriteFile(folder(), "in the way"));
    } else if (c.obstacle == Obstacle::kFileInPlaceOfAParent) {
        ASSERT_TRUE(WriteFile(dir.filePath("data"), "in the way"));
    } else {
        ASSERT_EQ(archive.Keep(Pattern(1), Pattern(1), kNoon).outcome, ArchiveResult::Stored);
        before = Entries();
    }
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (c.obstacle == Obstacle::kReadOnlyFolder) {
        ASSERT_TRUE(QFile::setPermissions(folder(), writable & ~QFileDevice::WriteOwner));
    }
    std::optional<FileSizeLimit> limit;
    if (c.obstacle == Obstacle::kFileSizeLimit) {
        ASSERT_TRUE(limit.emplace(c.room).IsSet());
    }
    if (c.obstacle == Obstacle::kFullDisk) {
        ASSERT_TRUE(disk->LeaveFree(0));
    }

    const ArchiveResult result = archive.Keep(Pattern(2), Pattern(2), kNoon.addSecs(1));

    limit.reset();
    if (c.obstacle == Obstacle::kReadOnlyFolder) QFile::setPermissions(folder(), writable);
    EXPECT_EQ(result.outcome, ArchiveResult::Failed);
    EXPECT_TRUE(result.reason.contains(QLatin1String(c.inReason), Qt::CaseInsensitive))
        << result.reason.toStdString();
    EXPECT_EQ(Entries(), before) << "no leftovers";
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, ImageArchiveObstacleTest,
    ::testing::Values(ObstacleCase{"FileInPlaceOfTheFolder", Obstacle::kFileInPlaceOfTheFolder,
                                   "not a folder"},
                      ObstacleCase{"FileInPlaceOfAParent", Obstacle::kFileInPlaceOfAParent, "not a folder"},
                      ObstacleCase{"ReadOnlyFolder", Obstacle::kReadOnlyFolder, "permission"},
                      // No room at all, and room for half of a file.
                      ObstacleCase{"FullDisk", Obstacle::kFullDisk, "No space left on device"},
                      ObstacleCase{"FileSizeLimit", Obstacle::kFileSizeLimit, "File too large", 0},
                      ObstacleCase{"RoomForHalf", Obstacle::kFileSizeLimit, "File too large", 32}),
    [](const ::testing::TestParamInfo<ObstacleCase>& info) { return std::string(info.param.name); });

}  // namespace
