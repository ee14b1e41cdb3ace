// "Read from VFO" keeps every whole image it reads, with a ".vfo" beside it
// that "Read from File" opens; a failed read keeps nothing, and a folder that
// refuses the copy is reported without costing the values read.

#include "dialog/VfoControlDlg.h"
#include "framework/FileDialog.h"
#include "res/resource.h"
#include "tests/support/DialogFixture.h"
#include "vfo/VfoLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <ostream>

namespace {

// What the simulated VFO holds, as it reads its own EEPROM.
BandTable TableOf(const vfosim::VfoModel& vfo) {
    BandTable t;
    for (int band = 0; band < 11; ++band) {
        const auto i = static_cast<std::size_t>(band);
        t.corr[i] = vfo.Correction(band);
        t.sub[i] = vfo.Adds(band) ? 0 : 1;
    }
    t.minFreq = vfo.Minimum();
    t.maxFreq = vfo.Maximum();
    return t;
}

// An image unlike the simulator's default, with bands that add and subtract,
// and every value in its field's range, so that the next read's exchange
// takes it in without a word.
vfosim::EepromImage Distinct(std::uint8_t seed) {
    vfosim::EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(seed + 13 * i);
    for (std::size_t band = 0; band < 11; ++band)
        image[4 * band + 3] = 0;                                         // below 16.8 MHz
    const std::uint8_t limits[] = {0x80, 0x96, 0x98, 0x10, 0x27, 0x00};  // 10 MHz, 10 kHz
    std::copy(std::begin(limits), std::end(limits), image.begin() + 44);
    for (std::size_t band = 0; band < 11; band += 3)
        image[53 + band] = 0;  // subtract
    return image;
}

QByteArray AsBytes(const vfosim::EepromImage& image) {
    return {reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())};
}

class KeptReadTest : public DialogTest {
protected:
    // Where the issue says the images go, from the private XDG_DATA_HOME.
    QString Folder() const { return settings.dataFolder() + QStringLiteral("/ZORVAN_DDS/images"); }
    QStringList Kept(const char* extension) const {
        return QDir(Folder()).entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name);
    }

    // "Read from File" with path, as a user restoring a kept copy would.
    void ReadFromFile(const QString& path) {
        const FileDialogHandler previous = AfxSetFileDialogHandler([&path](const FileDialogRequest&) {
            return FileDialogReply{IDOK, path};
        });
        Click(IDC_READ_FILE);
        AfxSetFileDialogHandler(previous);
    }
};

TEST_F(KeptReadTest, AReadKeepsTheImageAndADataFileThatReadsBackItsValues) {
    OpenDialog();
    vfo.SetImage(Distinct(5));
    messages.clear();

    ReadFromVfo();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    const QStringList images = Kept("img");
    ASSERT_EQ(images.size(), 1);
    ASSERT_EQ(Kept("vfo"), QStringList{QFileInfo(images.first()).completeBaseName() + ".vfo"});
    EXPECT_EQ(FileContents(Folder() + '/' + images.first()).toHex(' '), AsBytes(vfo.Image()).toHex(' '));

    BandTableToFields(BandTable{});
    dlg->UpdateData(FALSE);
    ReadFromFile(Folder() + '/' + Kept("vfo").first());

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(FieldBandTable(), TableOf(vfo.Model()));
    EXPECT_EQ(ShownBandTable(), TableOf(vfo.Model()));
}

TEST_F(KeptReadTest, TheSameImageAgainAddsNothingAndANewOneAddsAPair) {
    OpenDialog();
    vfo.SetImage(Distinct(1));

    ReadFromVfo();
    ReadFromVfo();
    EXPECT_EQ(Kept("img").size(), 1);

    vfo.SetImage(Distinct(2));
    ReadFromVfo();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    const QStringList images = Kept("img");
    ASSERT_EQ(images.size(), 2);
    EXPECT_EQ(Kept("vfo").size(), 2);
    EXPECT_EQ(FileContents(Folder() + '/' + images.last()), AsBytes(Distinct(2)));
}

enum class Failure { kShortReply, kSilence, kNoPort };

struct FailureCase {
    const char* name;
    Failure failure;
    const char* linkMessage;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class KeptReadFailureTest : public KeptReadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(KeptReadFailureTest, AReadThatFailsKeepsNothing) {
    const FailureCase& c = GetParam();
    OpenDialog(c.failure == Failure::kNoPort ? 0 : 1);
    if (c.failure == Failure::kShortReply) vfo.SetReplyMode(vfosim::ReplyMode::kShort, 63);
    if (c.failure == Failure::kSilence) vfo.SetReplyMode(vfosim::ReplyMode::kSilent);
    messages.clear();

    ReadFromVfo();

    EXPECT_TRUE(messages.texts().contains(QString::fromLatin1(c.linkMessage)))
        << messages.texts().join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(Folder()));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, KeptReadFailureTest,
    ::testing::Values(FailureCase{"ShortByOne", Failure::kShortReply, kMsgNoDataReceived},
                      FailureCase{"Silence", Failure::kSilence, kMsgNoDataReceived},
                      FailureCase{"NoPort", Failure::kNoPort, kMsgPortNotSelected}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A file where the images folder would be stops the copy for root as for
// anyone: one message names the folder and why, and the read's values show.
TEST_F(KeptReadTest, AFolderThatRefusesTheCopyIsReportedAndTheValuesStillShow) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Folder()).path()));
    {
        QFile inTheWay(Folder());
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    OpenDialog();
    vfo.SetImage(Distinct(7));
    messages.clear();

    ReadFromVfo();

    ASSERT_EQ(messages.requests.size(), 1u) << messages.texts().join('\n').toStdString();
    const MessageBoxRequest& box = messages.requests.front();
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(Folder()))) << box.text.toStdString();
    EXPECT_TRUE(box.detail.contains(QStringLiteral("not a folder"))) << box.detail.toStdString();
    EXPECT_EQ(FieldBandTable(), TableOf(vfo.Model()));
    EXPECT_EQ(ShownBandTable(), TableOf(vfo.Model()));
    EXPECT_EQ(Edit(IDC_CLOCK_TRIM)->text(), QString::number(vfo.Model().ClockTrim()));
    EXPECT_TRUE(QFileInfo(Folder()).isFile()) << "the file in the way is left alone";
}

}  // namespace
