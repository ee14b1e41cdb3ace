// The web page's station over the core, without a window, on the simulated
// VFO: each of the page's controls sends the frames the window's own control
// sends, a refusal sends nothing and says the window's words, the scan steps
// through the chosen memories on the station's clock, and what another
// client tunes shows in the page's view, told once from the event loop.

#include "app/StationWeb.h"
#include "sim/PtyVfo.h"
#include "tests/support/TestSupport.h"
#include "vfo/Station.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kBandE = 4;
constexpr std::uint32_t kBandECorrection = 19'500'000;  // 20 m: the DDS frequency subtracted from it

// The set-frequency frame, spelled out rather than taken from the encoder.
Bytes FrequencyFrame(std::uint32_t hz) {
    return {0x55, static_cast<std::uint8_t>(hz >> 16), static_cast<std::uint8_t>(hz >> 8),
            static_cast<std::uint8_t>(hz)};
}

Bytes Concat(const std::vector<Bytes>& frames) {
    Bytes all;
    for (const Bytes& frame : frames)
        all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

class StationWebTest : public ::testing::Test {
protected:
    StationWebTest() {
        SetPortDevice(QStringLiteral("COM1"), QString::fromStdString(vfo.SlavePath()));
        QObject::connect(&web, &StationWeb::changed, [this] { ++changes; });
    }

    // Open on COM1, band E subtracting as the calculator has it, and the memories.
    void Open(const MemoryTable& memories = {}) {
        ASSERT_TRUE(station.Open(QStringLiteral("COM1")));
        VfoState table;
        table.correction[kBandE] = kBandECorrection;
        table.subtract[kBandE] = 1;
        station.SetTable(table, false);
        station.SetMemories(memories);
    }

    // Waits for the VFO to have received n more bytes and returns them.
    Bytes TakeBytes(std::size_t n) {
        const std::size_t want = m_taken + n;
        EXPECT_TRUE(WaitUntil([&] { return vfo.ReceivedBytes().size() >= want; }))
            << "received " << vfo.ReceivedBytes().size() - m_taken << " of " << n;
        const Bytes all = vfo.ReceivedBytes();
        const std::size_t end = std::min(all.size(), want);
        Bytes taken(all.begin() + static_cast<std::ptrdiff_t>(std::min(m_taken, end)),
                    all.begin() + static_cast<std::ptrdiff_t>(end));
        m_taken = end;
        return taken;
    }
    // No byte beyond those taken while the event loop runs for waitMs.
    bool NothingMoreSent(int waitMs = 200) {
        WaitUntil([] { return false; }, waitMs);
        return vfo.ReceivedBytes().size() == m_taken;
    }
    // The change signals, once the event loop has run what is queued.
    int ChangesTold() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return changes;
    }

    SettingsSandbox settings;
    vfosim::PtyVfo vfo;
    Station station;
    StationWeb web{station};
    int changes = 0;

private:
    std::size_t m_taken = 0;
};

// The page's controls one after the other, each with the frames the window's
// own control sends in the same place, and the read-out the window then draws.
TEST_F(StationWebTest, EachControlSendsTheWindowsFrames) {
    MemoryTable memories;
    memories.frequency[2] = 7'050'000;   // memory 3
    memories.frequency[4] = 11'000'000;  // memory 5: above the maximum of every band
    Open(memories);
    const struct {
        const char* what;
        std::function<QString()> control;
        Bytes frames;
        const char* band;
        const char* readout;
    } steps[] = {
        {"UP from 0 selects A", [&] { return web.BandUp(); }, {0x5A, 0}, "A", "   05.000.000 Hz "},
        {"DOWN from A selects 0, with K's byte",
         [&] { return web.BandDown(); },
         {0x5A, 50},
         "0",
         "   05.000.000 Hz "},
        {"band E", [&] { return web.SelectBand('E'); }, {0x5A, 20}, "E", "   14.500.000 Hz "},
        {"a 1 kHz digit up on a subtracting band tunes the DDS down", [&] { return web.StepShown(1000, 1); },
         FrequencyFrame(4'999'000), "E", "   14.501.000 Hz "},
        {"three 100 kHz digits down", [&] { return web.StepShown(100'000, -3); }, FrequencyFrame(5'299'000),
         "E", "   14.201.000 Hz "},
        {"recall 3", [&] { return web.RecallMemory(3); }, FrequencyFrame(7'050'000), "E",
         "   12.450.000 Hz "},
        {"recall 5, held to the band's maximum", [&] { return web.RecallMemory(5); },
         FrequencyFrame(10'000'000), "E", "   09.500.000 Hz "},
        {"typed 14.074 MHz on the band", [&] { return web.SetTransceiverFrequency(14'074'000); },
         FrequencyFrame(5'426'000), "E", "   14.074.000 Hz "},
        {"typed 7.074 MHz takes band C first", [&] { return web.SetTransceiverFrequency(7'074'000); },
         Concat({{0x5A, 10}, FrequencyFrame(7'074'000)}), "C", "   07.074.000 Hz "},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.control(), QString());
        EXPECT_EQ(TakeBytes(step.frames.size()), step.frames);
        const WebView view = web.View();
        EXPECT_EQ(view.band, QString::fromLatin1(step.band));
        EXPECT_EQ(view.readout, QString::fromLatin1(step.readout));
    }
    EXPECT_TRUE(NothingMoreSent());
}

// What the window refuses the page is refused too, with the window's words,
// and nothing goes out; without a port a control's frame is refused as the
// window refuses it, and the band still changes, as in the window.
TEST_F(StationWebTest, RefusalsSendNothingAndSayTheWindowsWords) {
    MemoryTable memories;
    memories.frequency[9] = 12'000'001;  // memory 10, as a settings file may hold it
    Open(memories);
    const WebView before = web.View();
    const struct {
        const char* what;
        std::function<QString()> control;
        QString message;
    } refused[] = {
        {"a memory above 12 MHz", [&] { return web.RecallMemory(10); },
         QStringLiteral("Incorrect Frequency!")},
        {"a frequency no band reaches", [&] { return web.SetTransceiverFrequency(40'000'000); },
         QStringLiteral("Incorrect Frequency!")},
        {"a read-out step beyond 12 MHz stops there", [&] { return web.StepShown(10'000'000, 1); },
         QString()},
    };
    // The last one tunes: to the maximum it can.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.control(), c.message);
    }
    EXPECT_EQ(TakeBytes(4), FrequencyFrame(12'000'000));
    EXPECT_EQ(web.View().band, before.band);
    // What the page cannot name is refused with a reason, and does nothing.
    EXPECT_FALSE(web.SelectBand('L').isEmpty());
    EXPECT_FALSE(web.SelectBand('e').isEmpty());
    EXPECT_FALSE(web.RecallMemory(11).isEmpty());
    EXPECT_FALSE(web.RecallMemory(0).isEmpty());
    EXPECT_TRUE(NothingMoreSent());

    Station unconnected;
    StationWeb page(unconnected);
    unconnected.SetTable(station.State(), false);
    unconnected.SetMemories(memories);
    const QString noPort = QStringLiteral("ComPort not selected!");
    EXPECT_EQ(page.BandUp(), noPort);
    EXPECT_EQ(page.View().band, QStringLiteral("A"));
    EXPECT_EQ(page.StepShown(1000, 1), noPort);
    EXPECT_EQ(page.SetTransceiverFrequency(7'074'000), noPort);
    EXPECT_EQ(page.SetScan(true), QStringLiteral("Please select COM Port"));
    EXPECT_FALSE(page.View().scanning);
    EXPECT_EQ(page.View().link, QStringLiteral("No COM port selected."));

    // Without a window to learn the table from, and before the VFO's memory
    // has been read, no transceiver frequency can be tuned.
    vfosim::PtyVfo other;
    SetPortDevice(QStringLiteral("COM2"), QString::fromStdString(other.SlavePath()));
    Station unread;
    StationWeb unreadPage(unread);
    ASSERT_TRUE(unread.Open(QStringLiteral("COM2")));
    EXPECT_TRUE(unreadPage.SetTransceiverFrequency(7'074'000).contains(QStringLiteral("band table")));
    EXPECT_TRUE(NothingMoreSent());
    EXPECT_TRUE(other.ReceivedBytes().empty());
}

// The scan on the station's own clock sends the chosen memories in turn, with
// an idle step past the last memory; a band change leaves it running, and a
// frequency another client tunes stops it. Frames are counted, not time.
TEST_F(StationWebTest, ScanSendsTheChosenMemoriesInTurnUntilAClientTunes) {
    MemoryTable memories;
    memories.frequency[2] = 3'003'003;
    memories.frequency[4] = 5'005'005;
    memories.frequency[6] = 7'007'007;  // not chosen
    memories.chosen[2] = memories.chosen[4] = true;
    memories.periodMs = kMinScanPeriodMs;
    Open(memories);

    EXPECT_EQ(web.SetScan(true), QString());
    EXPECT_TRUE(web.View().scanning);
    const Bytes three = FrequencyFrame(3'003'003);
    const Bytes five = FrequencyFrame(5'005'005);
    EXPECT_EQ(TakeBytes(16), Concat({three, five, three, five}));

    // The steps go on across the band frame, where they left off.
    EXPECT_EQ(web.BandUp(), QString());
    EXPECT_TRUE(web.View().scanning);
    const auto stepsAfterTheBand = [&] {
        int after = -1;
        for (const vfosim::Frame& frame : vfo.Frames())
            if (frame.lead == 0x5A || after >= 0) ++after;
        return after;
    };
    ASSERT_TRUE(WaitUntil([&] { return stepsAfterTheBand() >= 2; }));
    std::vector<Bytes> steps;
    int bands = 0;
    for (const vfosim::Frame& frame : vfo.Frames()) {
        if (frame.Bytes() == Bytes({0x5A, 0}))
            ++bands;
        else
            steps.push_back(frame.Bytes());
    }
    EXPECT_EQ(bands, 1);
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(steps[i], i % 2 == 0 ? three : five) << "step " << i;

    // Rig control's F: the scan stops, and only that frequency goes out.
    EXPECT_EQ(station.TuneTransceiver(7'100'000), Station::TuneOutcome::Tuned);
    EXPECT_FALSE(web.View().scanning);
    ASSERT_TRUE(WaitUntil([&] { return vfo.Frames().back().Bytes() == FrequencyFrame(7'100'000); }));
    const std::size_t sent = vfo.Frames().size();
    WaitUntil([] { return false; }, 3 * static_cast<int>(kMinScanPeriodMs));
    EXPECT_EQ(vfo.Frames().size(), sent) << "the scan went on";
    EXPECT_EQ(web.SetScan(false), QString());
}

// What another client tunes shows in the page's view; the page hears of it
// once, from the event loop, never inside the client's call.
TEST_F(StationWebTest, WhatAnotherClientChangesShowsInTheView) {
    EXPECT_EQ(web.View().link, QStringLiteral("No COM port selected."));
    Open();
    EXPECT_EQ(changes, 0) << "told inside the open";
    const int opened = ChangesTold();
    EXPECT_GE(opened, 1);
    EXPECT_EQ(web.View().link, QStringLiteral("COM1: ") + station.Link().StateText());
    EXPECT_TRUE(web.View().link.contains(QString::fromStdString(vfo.SlavePath())));

    EXPECT_EQ(station.TuneTransceiver(14'074'000), Station::TuneOutcome::Tuned);  // rig control's F
    EXPECT_EQ(changes, opened) << "told inside the client's call";
    EXPECT_EQ(ChangesTold(), opened + 1);
    EXPECT_EQ(web.View().band, QStringLiteral("E"));
    EXPECT_EQ(web.View().readout, QStringLiteral("   14.074.000 Hz "));
    EXPECT_EQ(TakeBytes(6), Concat({{0x5A, 20}, FrequencyFrame(5'426'000)}));

    // The same band again changes nothing, and nothing is told.
    station.SelectBand(kBandE);
    EXPECT_EQ(ChangesTold(), opened + 1);
    EXPECT_EQ(TakeBytes(2), Bytes({0x5A, 20}));

    // The link's state is the page's to show too, though no state of the VFO changed.
    vfo.HangUp();
    ASSERT_TRUE(WaitUntil([&] { return changes > opened + 1; }));
    EXPECT_EQ(web.View().link, QStringLiteral("COM1: ") + station.Link().StateText());
    EXPECT_TRUE(web.View().link.contains(QStringLiteral("gone"))) << web.View().link.toStdString();
}

}  // namespace
