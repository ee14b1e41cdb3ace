// Debian's Hamlib as the peer: its rigctl, and a client of libhamlib that
// replays WSJT-X, drive the server through the network rig (model 2); its
// rigctld with the dummy rig (model 1) answers the same script, so both can be
// held side by side.

#include "tests/remote/HamlibPeers.h"
#include "tests/remote/RigctlFixture.h"

#include <QRegularExpression>

#include <optional>

namespace {

// What a raw long-form answer says, without the values: "get_freq:\nFrequency:\nRPRT 0\n".
QByteArray Shape(const QByteArray& answer) {
    static const QRegularExpression value(QStringLiteral(":[^\n;|,]*"));
    return QString::fromLatin1(answer).replace(value, QStringLiteral(":")).toLatin1();
}

using HamlibPeerTest = RigctlFixture;

TEST_F(HamlibPeerTest, RigctlDrivesTheServer) {
    target.band = FakeBand{7000000, false};  // the transceiver is on DDS + 7 MHz
    const ProcessRun run = Rigctl(Port(), {"F", "14074000", "f", "M", "PKTUSB", "3000", "m", "v", "s",
                                           "\\dump_state", "\\chk_vfo", "\\get_powerstat"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(target.sent, std::vector<std::uint32_t>{7074000});
    EXPECT_TRUE(run.out.startsWith("14074000\nPKTUSB\n")) << run.out.toStdString();

    // Tuned in the window: the next client sees it.
    target.dds = 7010000;
    const ProcessRun next = Rigctl(Port(), {"f", "m"});
    ASSERT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_EQ(next.out, "14010000\nPKTUSB\n0\n");
    EXPECT_EQ(target.sent.size(), 1u);
}

// Hamlib's network rig waits for the answer to its q before it closes, and
// logs an error without one.
TEST_F(HamlibPeerTest, RigctlClosesWithoutAnError) {
    const ProcessRun run = Rigctl(Port(), {"-vv", "f"});  // -vv: its warnings, the close's among them
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("netrigctl_close: done")) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("close error")) << run.err.toStdString();
}

TEST_F(HamlibPeerTest, RigctlReadsUsAsItReadsRigctld) {
    DummyRigctld dummy;
    ASSERT_TRUE(dummy.WaitListening());
    const QStringList script = {"F", "7074000",         "f",        "M", "USB", "0", "m", "v",
                                "s", "\\get_powerstat", "\\chk_vfo"};
    const ProcessRun theirs = dummy.RunRigctl(script);
    const ProcessRun ours = Rigctl(Port(), script);
    ASSERT_EQ(theirs.exitCode, 0) << theirs.err.toStdString();
    ASSERT_EQ(ours.exitCode, 0) << ours.err.toStdString();
    // Line by line the same, but for the passband: the dummy rig reports its
    // own, ours leaves it to the transceiver ("0").
    QStringList ourLines = ours.out.split('\n');
    QStringList theirLines = theirs.out.split('\n');
    ASSERT_EQ(ourLines.size(), theirLines.size()) << ours.out.toStdString() << theirs.out.toStdString();
    constexpr int kPassbandLine = 2;
    EXPECT_EQ(ourLines[kPassbandLine], "0");
    ourLines[kPassbandLine] = theirLines[kPassbandLine];
    EXPECT_EQ(ourLines.join('\n').toStdString(), theirs.out.toStdString());
}

TEST_F(HamlibPeerTest, RawLongFormsAnswerAsRigctldDoes) {
    DummyRigctld dummy;
    ASSERT_TRUE(dummy.WaitListening());
    RigctlClient ours;
    ASSERT_TRUE(ours.Connect(Port()));
    const struct {
        const char* line;
        int answers;
    } cases[] = {{"+f +m +v\n", 3}, {"+F 7074000\n", 1}, {";f\n", 1},     {"|m\n", 1},
                 {"+s\n", 1},       {"+M USB 0\n", 1},   {",V VFOA\n", 1}};
    for (const auto& c : cases) {
        const QByteArray expected = dummy.AskLong(c.line, c.answers);
        EXPECT_EQ(Shape(ours.AskLong(c.line, c.answers)), Shape(expected)) << c.line;
    }
}

TEST_F(HamlibPeerTest, RigctldHoldingThePortGivesAClearState) {
    DummyRigctld dummy;
    ASSERT_TRUE(dummy.WaitListening());
    RigctlServer second(target);
    RigctlConfig config;
    config.port = dummy.port;
    EXPECT_FALSE(second.Start(config));
    EXPECT_FALSE(second.Status().listening);
    EXPECT_FALSE(second.Status().error.isEmpty());
    EXPECT_EQ(dummy.process.state(), QProcess::Running);
}

// What WSJT-X does when it starts and while it runs.
TEST_F(HamlibPeerTest, WsjtxSessionThroughLibhamlib) {
    target.band = FakeBand{7000000, false};
    const ProcessRun run = HamlibSession(Port(), {"wsjtx"});
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), WsjtxTranscript());
    EXPECT_EQ(target.sent, std::vector<std::uint32_t>{7076000});
}

// set_freq then get_freq through the band's correction and the tuning limits.
TEST_F(HamlibPeerTest, SetAndGetAcrossBandsAndLimits) {
    struct Case {
        const char* what;
        std::optional<FakeBand> band;
        std::uint32_t maxDds;
        bool portOpen;
        const char* wanted;
        const char* output;  // after "open 0"
        std::uint32_t dds;   // sent; 0: nothing
    };
    const FakeBand added{7000000, false};
    const Case cases[] = {
        {"no band: the DDS frequency", std::nullopt, 12000000, true, "7040000",
         "set_freq 0\nget_freq 0 7040000\n", 7040000},
        {"no band, above the cap", std::nullopt, 12000000, true, "12000001",
         "set_freq -1\nget_freq 0 6000000\n", 0},
        {"added correction", added, 12000000, true, "14200000", "set_freq 0\nget_freq 0 14200000\n", 7200000},
        {"subtracted correction", FakeBand{7000000, true}, 12000000, true, "1840000",
         "set_freq 0\nget_freq 0 1840000\n", 5160000},
        {"below the minimum", added, 12000000, true, "10100000", "set_freq -1\nget_freq 0 13000000\n", 0},
        {"above the maximum", added, 7200000, true, "14300000", "set_freq -1\nget_freq 0 13000000\n", 0},
        {"port not open", added, 12000000, false, "14100000", "set_freq -6\nget_freq 0 13000000\n", 0},
    };
    for (const Case& c : cases) {
        target.band = c.band;
        target.maxDds = c.maxDds;
        target.portOpen = c.portOpen;
        target.dds = 6000000;
        target.sent.clear();
        const ProcessRun run = HamlibSession(Port(), {"tune", c.wanted});
        EXPECT_EQ(run.exitCode, 0) << c.what << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), std::string("open 0\n") + c.output) << c.what;
        EXPECT_EQ(target.sent, c.dds ? std::vector<std::uint32_t>{c.dds} : std::vector<std::uint32_t>{})
            << c.what;
    }
}

}  // namespace
