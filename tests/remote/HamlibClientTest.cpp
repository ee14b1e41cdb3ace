// Hamlib's own client code against the server: the network rig (model 2) as
// WSJT-X drives it, on a thread of its own while the event loop serves.

#include "tests/remote/RigctlFixture.h"

#include <hamlib/rig.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

class HamlibClientTest : public RigctlFixture {
protected:
    // Opens the network rig on the server, runs session on the client thread
    // and closes it again; true when rig_open succeeded and the session ended.
    bool WithRig(const std::function<void(RIG*)>& session) {
        std::atomic<bool> done{false};
        bool opened = false;
        std::thread client([&] {
            rig_set_debug(RIG_DEBUG_NONE);
            RIG* rig = rig_init(RIG_MODEL_NETRIGCTL);
            const std::string path = "127.0.0.1:" + std::to_string(Port());
            rig_set_conf(rig, rig_token_lookup(rig, "rig_pathname"), path.c_str());
            opened = rig_open(rig) == RIG_OK;
            if (opened) {
                // Every call asks the server: Hamlib's cache would answer for it.
                rig_set_cache_timeout_ms(rig, HAMLIB_CACHE_ALL, 0);
                session(rig);
                rig_close(rig);
            }
            rig_cleanup(rig);
            done = true;
        });
        const bool ended = WaitUntil([&] { return done.load(); }, 60000);
        client.join();  // Hamlib's own time-outs end it even if the bound passed
        return ended && opened;
    }

    std::string ServerMode() {
        RigctlClient probe;
        if (!probe.Connect(Port())) return {};
        return probe.Ask("m\n", "0\n").toStdString();
    }
};

// What WSJT-X does when it starts and while it runs.
TEST_F(HamlibClientTest, WsjtxSession) {
    target.band = FakeBand{7000000, false};
    struct {
        vfo_t vfo = RIG_VFO_NONE;
        split_t split = RIG_SPLIT_ON;
        vfo_t txVfo = RIG_VFO_NONE;
        freq_t before = 0, after = 0, polled = 0;
        int setFreq = 1, setMode = 1;
        rmode_t mode = RIG_MODE_NONE;
        pbwidth_t width = -2;
        ptt_t ptt = RIG_PTT_ON;
        powerstat_t power = RIG_POWER_OFF;
    } seen;
    ASSERT_TRUE(WithRig([&](RIG* rig) {
        rig_get_vfo(rig, &seen.vfo);
        rig_get_split_vfo(rig, RIG_VFO_CURR, &seen.split, &seen.txVfo);
        rig_get_freq(rig, RIG_VFO_CURR, &seen.before);
        seen.setFreq = rig_set_freq(rig, RIG_VFO_CURR, 14076000);
        rig_get_freq(rig, RIG_VFO_CURR, &seen.after);
        seen.setMode = rig_set_mode(rig, RIG_VFO_CURR, RIG_MODE_PKTUSB, RIG_PASSBAND_NOCHANGE);
        for (int poll = 0; poll < 3; ++poll) {
            rig_get_freq(rig, RIG_VFO_CURR, &seen.polled);
            rig_get_mode(rig, RIG_VFO_CURR, &seen.mode, &seen.width);
            rig_get_ptt(rig, RIG_VFO_CURR, &seen.ptt);
            rig_get_split_vfo(rig, RIG_VFO_CURR, &seen.split, &seen.txVfo);
            rig_get_powerstat(rig, &seen.power);
        }
    }));
    EXPECT_EQ(seen.vfo, RIG_VFO_A);
    EXPECT_EQ(seen.split, RIG_SPLIT_OFF);
    EXPECT_EQ(seen.before, 14074000);
    EXPECT_EQ(seen.setFreq, RIG_OK);
    EXPECT_EQ(seen.after, 14076000);
    EXPECT_EQ(seen.polled, 14076000);
    EXPECT_EQ(seen.setMode, RIG_OK);
    EXPECT_EQ(seen.mode, RIG_MODE_PKTUSB);
    EXPECT_EQ(seen.ptt, RIG_PTT_OFF);
    EXPECT_EQ(seen.power, RIG_POWER_ON);
    EXPECT_EQ(target.sent, std::vector<std::uint32_t>{7076000});
    EXPECT_EQ(ServerMode(), "PKTUSB\n0\n");
}

// set_freq then get_freq through the band's correction and the tuning limits.
TEST_F(HamlibClientTest, SetAndGetAcrossBandsAndLimits) {
    struct Case {
        const char* what;
        std::optional<FakeBand> band;
        std::uint32_t maxDds;
        bool portOpen;
        freq_t wanted;
        int result;
        std::uint32_t dds;  // sent; 0: nothing
    };
    const Case cases[] = {
        {"no band: the DDS frequency", std::nullopt, 12000000, true, 7040000, RIG_OK, 7040000},
        {"no band, above the cap", std::nullopt, 12000000, true, 12000001, -RIG_EINVAL, 0},
        {"added correction", FakeBand{7000000, false}, 12000000, true, 14200000, RIG_OK, 7200000},
        {"subtracted correction", FakeBand{7000000, true}, 12000000, true, 1840000, RIG_OK, 5160000},
        {"below the minimum", FakeBand{7000000, false}, 12000000, true, 10100000, -RIG_EINVAL, 0},
        {"above the maximum", FakeBand{7000000, false}, 7200000, true, 14300000, -RIG_EINVAL, 0},
        {"port not open", FakeBand{7000000, false}, 12000000, false, 14100000, -RIG_EIO, 0},
    };
    for (const Case& c : cases) {
        target.band = c.band;
        target.maxDds = c.maxDds;
        target.portOpen = c.portOpen;
        target.dds = 6000000;
        target.sent.clear();
        const freq_t before = target.TransceiverFrequency();
        int result = 1;
        freq_t after = 0;
        ASSERT_TRUE(WithRig([&](RIG* rig) {
            result = rig_set_freq(rig, RIG_VFO_CURR, c.wanted);
            rig_get_freq(rig, RIG_VFO_CURR, &after);
        })) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        if (c.dds == 0) {
            EXPECT_TRUE(target.sent.empty()) << c.what;
            EXPECT_EQ(after, before) << c.what;
        } else {
            EXPECT_EQ(target.sent, std::vector<std::uint32_t>{c.dds}) << c.what;
            EXPECT_EQ(after, c.wanted) << c.what;
        }
    }
}

}  // namespace
