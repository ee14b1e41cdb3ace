// The station alone, without a window, on the simulated VFO: its operations
// and the frames they send, the one change signal, tuning by a transceiver
// frequency through the band table, and the memory read when a port opens
// and when its adapter comes back.

#include "sim/PtyVfo.h"
#include "sim/VfoModel.h"
#include "tests/support/TestSupport.h"
#include "vfo/Station.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kBandE = 4;

class StationTest : public ::testing::Test {
protected:
    StationTest() {
        std::string error;
        EXPECT_TRUE(vfo.MakeLink(link.toStdString(), &error)) << error;
        SetPortDevice(QStringLiteral("COM1"), link);
        QObject::connect(&station, &Station::changed, [this] { ++changes; });
    }

    // Waits for the VFO to have received n more bytes and returns them.
    Bytes TakeBytes(vfosim::PtyVfo& device, std::size_t n) {
        const std::size_t want = m_taken + n;
        EXPECT_TRUE(WaitUntil([&] { return device.ReceivedBytes().size() >= want; }))
            << "received " << device.ReceivedBytes().size() - m_taken << " of " << n;
        const Bytes all = device.ReceivedBytes();
        const std::size_t end = std::min(all.size(), want);
        Bytes taken(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_taken, end)),
                    all.begin() + static_cast<std::ptrdiff_t>(end));
        m_taken = end;
        return taken;
    }
    Bytes TakeBytes(std::size_t n) { return TakeBytes(vfo, n); }

    // The station's change signal, once the event loop has run.
    int ChangesTold() {
        QCoreApplication::processEvents();
        return changes;
    }

    // The band table of the memory make demo's VFO starts with: the
    // calculator's for a VFO on 5.5 MHz, every band subtracting.
    static vfosim::EepromImage DemoImage() {
        vfosim::EepromImage image{};
        std::string error;
        EXPECT_TRUE(vfosim::LoadImageFile(VFO_DEMO_IMAGE, &image, &error)) << error;
        return image;
    }

    SettingsSandbox settings;
    QTemporaryDir folder;
    const QString link = folder.filePath(QStringLiteral("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    vfosim::PtyVfo vfo;
    Station station;
    int changes = 0;
    std::size_t m_taken = 0;
};

// Each operation sends its one frame, as the VFO expects it, says what became
// of it, and leaves the station holding what the VFO was told.
TEST_F(StationTest, OperationsSendTheirFramesAndKeepWhatTheVfoWasTold) {
    ASSERT_TRUE(station.Open(QStringLiteral("COM1")));
    const struct {
        const char* what;
        std::function<SendStatus()> operation;
        Bytes frame;
        std::function<bool(const VfoState&)> holds;
    } steps[] = {
        {"set frequency",
         [&] { return station.SetFrequency(7'050'000); },
         {0x55, 0x6B, 0x93, 0x10},
         [](const VfoState& s) { return s.frequency == 7'050'000; }},
        {"band E",
         [&] { return station.SelectBand(kBandE); },
         {0x5A, 20},
         [](const VfoState& s) { return s.band == kBandE; }},
        {"band 0",
         [&] { return station.SelectBand(kNoBand); },
         {0x5A, 50},
         [](const VfoState& s) { return s.band == kNoBand; }},
        {"band C's correction, adding",
         [&] { return station.WriteBand(2, 0x01020304, false); },
         {0x56, 10 + 128, 0x04, 0x03, 0x02, 0x01},
         [](const VfoState& s) { return s.correction[2] == 0x01020304 && s.subtract[2] == 0; }},
        {"minimum",
         [&] { return station.WriteMinimum(1'000'000); },
         {0x56, 72, 0x40, 0x42, 0x0F, 0x00},
         [](const VfoState& s) { return s.minFrequency == 1'000'000; }},
        {"maximum",
         [&] { return station.WriteMaximum(9'000'000); },
         {0x56, 67, 0x40, 0x54, 0x89, 0x00},
         [](const VfoState& s) { return s.maxFrequency == 9'000'000; }},
        {"clock trim",
         [&] { return station.WriteClockTrim(0x7F); },
         {0x59, 0x7F},
         [](const VfoState& s) { return s.clockTrim == 0x7F; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.operation(), SendStatus::Sent);
        EXPECT_EQ(TakeBytes(step.frame.size()), step.frame);
        EXPECT_TRUE(step.holds(station.State()));
    }

    // Without a port nothing is kept of an EEPROM write, and the caller hears why.
    Station unconnected;
    EXPECT_EQ(unconnected.WriteMinimum(1'000'000), SendStatus::NoPortSelected);
    EXPECT_EQ(unconnected.State().minFrequency, VfoState{}.minFrequency);
}

// The change signal: never inside the call that made the change, once for
// changes that come together, and not for what changes nothing.
TEST_F(StationTest, ChangedFollowsFromTheEventLoopOnceForChangesTogether) {
    ASSERT_TRUE(station.Open(QStringLiteral("COM1")));
    std::vector<VfoState> told;
    QObject::connect(&station, &Station::changed, [&] { told.push_back(station.State()); });

    station.SetFrequency(7'000'000);
    station.SelectBand(2);
    station.SetFrequency(7'050'000);
    EXPECT_EQ(changes, 0) << "told from inside the call";
    EXPECT_EQ(ChangesTold(), 1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].frequency, 7'050'000u);
    EXPECT_EQ(told[0].band, 2);

    station.SetFrequency(7'050'000);  // what it holds already
    station.SelectBand(2);
    VfoState sameTable;
    sameTable.correction = station.State().correction;
    sameTable.minFrequency = station.State().minFrequency;
    sameTable.maxFrequency = station.State().maxFrequency;
    station.SetTable(sameTable, false);
    EXPECT_EQ(ChangesTold(), 2) << "the table made known is a change";
    station.SetTable(sameTable, false);
    EXPECT_EQ(ChangesTold(), 2);
    EXPECT_EQ(TakeBytes(4 + 2 + 4 + 4 + 2), (Bytes{0x55, 0x6A, 0xCF, 0xC0, 0x5A, 10, 0x55, 0x6B, 0x93, 0x10,
                                                   0x55, 0x6B, 0x93, 0x10, 0x5A, 10}));
}

// Tuning by what the transceiver is on goes by the band table: the band the
// frequency lies in, its band-select frame first; what no band reaches, and
// anything before a table is known, sends nothing. The frequency is answered
// all along.
TEST_F(StationTest, TuningByTheTransceiverFrequencyGoesByTheTable) {
    ASSERT_TRUE(station.Open(QStringLiteral("COM1")));
    EXPECT_FALSE(station.HasTable());
    EXPECT_EQ(station.TuneTransceiver(14'074'000), Station::TuneOutcome::Refused);
    EXPECT_EQ(station.TransceiverFrequency(), 5'000'000u);
    EXPECT_TRUE(station.TransceiverRanges().empty());

    VfoState table;
    table.correction[kBandE] = 19'500'000;
    table.subtract[kBandE] = 1;
    station.SetTable(table, false);
    ASSERT_TRUE(station.HasTable());
    const struct {
        const char* what;
        std::uint32_t hz;
        Station::TuneOutcome outcome;
        Bytes frames;
        int band;
    } cases[] = {
        {"band 0 reaches it", 7'074'000, Station::TuneOutcome::Tuned, {0x55, 0x6B, 0xF0, 0xD0}, kNoBand},
        {"20 m takes band E",
         14'074'000,
         Station::TuneOutcome::Tuned,
         {0x5A, 20, 0x55, 0x52, 0xCB, 0x50},
         kBandE},
        {"within 20 m the band stays",
         14'076'000,
         Station::TuneOutcome::Tuned,
         {0x55, 0x52, 0xC3, 0x80},
         kBandE},
        {"no band reaches it", 40'000'000, Station::TuneOutcome::Unreachable, {}, kBandE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(station.TuneTransceiver(c.hz), c.outcome);
        if (!c.frames.empty()) {
            EXPECT_EQ(TakeBytes(c.frames.size()), c.frames);
        }
        EXPECT_EQ(station.State().band, c.band);
    }
    EXPECT_EQ(station.TransceiverFrequency(), 14'076'000u);
    EXPECT_EQ(vfo.Frequency(), std::optional<std::uint32_t>(19'500'000 - 14'076'000));
}

// A station without a window reads the VFO's memory when its port opens, and
// again when the adapter comes back: the table it tunes by is the VFO's.
TEST_F(StationTest, ReadsTheMemoryAtOpenAndWhenTheAdapterComesBack) {
    vfo.SetImage(DemoImage());
    station.SetReadsOnOpen(true);
    int reads = 0;
    QObject::connect(&station, &Station::readFinished, [&](const ReadResult& result) {
        EXPECT_EQ(result.status, ReadStatus::Complete);
        ++reads;
    });
    ASSERT_TRUE(station.Open(QStringLiteral("COM1")));
    EXPECT_EQ(TakeBytes(1), Bytes{0x58});
    ASSERT_TRUE(WaitUntil([&] { return reads == 1; }));
    EXPECT_TRUE(station.HasTable());
    EXPECT_EQ(station.State().correction[kBandE], 19'500'000u);
    EXPECT_EQ(station.State().subtract[kBandE], 1);
    EXPECT_GE(ChangesTold(), 1);
    EXPECT_EQ(station.TuneTransceiver(14'074'000), Station::TuneOutcome::Tuned);
    EXPECT_EQ(TakeBytes(6), (Bytes{0x5A, 20, 0x55, 0x52, 0xCB, 0x50}));

    // Pulled: the link goes, then the line. Plugged back: a VFO never
    // programmed, read anew before a client tunes by the old table.
    ASSERT_TRUE(QFile::remove(link));
    vfo.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return station.Link().State() == LinkState::Gone; }));
    vfosim::PtyVfo back;
    std::string error;
    ASSERT_TRUE(back.MakeLink(link.toStdString(), &error)) << error;
    ASSERT_TRUE(WaitUntil([&] { return reads == 2; }));
    EXPECT_EQ(station.Link().State(), LinkState::Reopened);
    m_taken = 0;
    EXPECT_EQ(TakeBytes(back, 1), Bytes{0x58});
    EXPECT_EQ(station.State().correction[kBandE], 0u);
    EXPECT_EQ(station.State().subtract[kBandE], 0);
}

// A station with a window to learn the table from reads nothing by itself.
TEST_F(StationTest, ReadsNothingAtOpenUnlessAsked) {
    ASSERT_TRUE(station.Open(QStringLiteral("COM1")));
    station.SetFrequency(7'000'000);
    EXPECT_EQ(TakeBytes(4), (Bytes{0x55, 0x6A, 0xCF, 0xC0}));
    EXPECT_FALSE(station.HasTable());
}

}  // namespace
