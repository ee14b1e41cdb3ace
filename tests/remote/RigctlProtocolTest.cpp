// The rigctld protocol line by line against a stand-in VFO: the answers
// Hamlib's clients parse, in the short form, the long form and with separators.

#include "remote/RigctlProtocol.h"
#include "tests/remote/FakeRigTarget.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct LineCase {
    const char* line;
    const char* answer;
};

class RigctlProtocolTest : public ::testing::Test {
protected:
    std::string Answer(const std::string& line) { return rigctl::AnswerLine(line, target, state).text; }

    void ExpectAnswers(std::initializer_list<LineCase> cases) {
        for (const LineCase& c : cases)
            EXPECT_EQ(Answer(c.line), c.answer) << "line: " << c.line;
    }

    FakeRigTarget target;
    rigctl::RigState state;
};

TEST_F(RigctlProtocolTest, QueriesInShortAndLongForm) {
    ExpectAnswers({
        {"f", "7074000\n"},
        {"\\get_freq", "7074000\n"},
        {"  f \r", "7074000\n"},
        {"+f", "get_freq:\nFrequency: 7074000\nRPRT 0\n"},
        {"+\\get_freq", "get_freq:\nFrequency: 7074000\nRPRT 0\n"},
        {";f", "get_freq:;Frequency: 7074000;RPRT 0\n"},
        {"m", "USB\n0\n"},
        {",m", "get_mode:,Mode: USB,Passband: 0,RPRT 0\n"},
        {"v", "VFOA\n"},
        {"|v", "get_vfo:|VFO: VFOA|RPRT 0\n"},
        {"s", "0\nVFOA\n"},
        {"+s", "get_split_vfo:\nSplit: 0\nTX VFO: VFOA\nRPRT 0\n"},
        {"t", "0\n"},
        {"+t", "get_ptt:\nPTT: 0\nRPRT 0\n"},
        {"\\chk_vfo", "0\n"},
        {"\\get_powerstat", "1\n"},
        {"+\\get_powerstat", "get_powerstat:\nPower Status: 1\nRPRT 0\n"},
        {"\\get_lock_mode", "0\n"},
    });
}

TEST_F(RigctlProtocolTest, SeveralCommandsOnOneLine) {
    ExpectAnswers({
        // A poll in long form.
        {"+f +m +v",
         "get_freq:\nFrequency: 7074000\nRPRT 0\n"
         "get_mode:\nMode: USB\nPassband: 0\nRPRT 0\n"
         "get_vfo:\nVFO: VFOA\nRPRT 0\n"},
        {"f m v", "7074000\nUSB\n0\nVFOA\n"},
        {"F 7000000 f", "RPRT 0\n7000000\n"},
        {"M LSB 0 +m", "RPRT 0\nget_mode:\nMode: LSB\nPassband: 0\nRPRT 0\n"},
        // An unknown command leaves its arguments unknown: the rest of the line is dropped.
        {"f zz f", "7000000\nRPRT -4\n"},
    });
}

// Hamlib reads a line letter by letter: one-letter commands run together.
TEST_F(RigctlProtocolTest, RunsOfLettersAreCommandsInTurn) {
    ExpectAnswers({
        {"fmv", "7074000\nUSB\n0\nVFOA\n"},  // CQRLOG 2.5.2's poll
        {"ff", "7074000\n7074000\n"},
        {"fm", "7074000\nUSB\n0\n"},
        {"tv", "0\nVFOA\n"},
        {"fm v", "7074000\nUSB\n0\nVFOA\n"},
        // Each letter with its own mark.
        {"+fm", "get_freq:\nFrequency: 7074000\nRPRT 0\nUSB\n0\n"},
        {"f;m", "7074000\nget_mode:;Mode: USB;Passband: 0;RPRT 0\n"},
        // A letter with arguments takes them from the next tokens, or the rest of its run.
        {"fF 7000000", "7074000\nRPRT 0\n"},
        {"MLSB 0 m", "RPRT 0\nLSB\n0\n"},
        {"fF", "7000000\nRPRT -1\n"},
        // A long name runs to the end of its token.
        {"f\\get_powerstat", "7000000\n1\n"},
        // An unknown letter ends the line.
        {"fxf f", "7000000\nRPRT -4\n"},
    });
}

TEST_F(RigctlProtocolTest, SettingsThisVfoHasOrNot) {
    ExpectAnswers({
        {"V VFOA", "RPRT 0\n"},
        {"V currVFO", "RPRT 0\n"},
        // Both of the transceiver's VFOs name the one frequency tuned here.
        {"+V VFOB", "set_vfo: VFOB\nRPRT 0\n"},
        {"v", "VFOB\n"},
        {"s", "0\nVFOB\n"},
        {"V currVFO", "RPRT 0\n"},
        {"v", "VFOB\n"},
        {"V VFOA", "RPRT 0\n"},
        {"v", "VFOA\n"},
        {"V VFOC", "RPRT -11\n"},
        {"V Main", "RPRT -11\n"},
        {"S 0 VFOA", "RPRT 0\n"},
        {"S 0 VFOB", "RPRT 0\n"},
        {"S 1 VFOB", "RPRT -11\n"},
        {"S on VFOB", "RPRT -1\n"},
        {"S 0", "RPRT -1\n"},
        // Releasing PTT is true already: the VFO never transmits. Keying it
        // is not: it has no PTT line.
        {"T 0", "RPRT 0\n"},
        {"+T 0", "set_ptt: 0\nRPRT 0\n"},
        {"T 1", "RPRT -11\n"},
        {";T 1", "set_ptt: 1;RPRT -11\n"},
        {"T 3", "RPRT -11\n"},
        {"T on", "RPRT -1\n"},
        {"T", "RPRT -1\n"},
        {"V", "RPRT -1\n"},
    });
    EXPECT_TRUE(target.sent.empty());
}

TEST_F(RigctlProtocolTest, ModeIsRememberedNotSent) {
    ExpectAnswers({
        {"M PKTUSB 3000", "RPRT 0\n"},  // not among the modes a client asks for first
        {"m", "PKTUSB\n0\n"},
        {"+M CW -1", "set_mode: CW -1\nRPRT 0\n"},
        {"M XYZ 0", "RPRT -1\n"},
        {"M usb 0", "RPRT -1\n"},
        {"M LSB wide", "RPRT -1\n"},
        {"M LSB", "RPRT -1\n"},
        {"m", "CW\n0\n"},
    });
    EXPECT_TRUE(target.sent.empty());
}

TEST_F(RigctlProtocolTest, SetFrequencyParsesWhatClientsSend) {
    struct Case {
        const char* line;
        const char* answer;
        std::uint32_t dds;  // after the line; 0: nothing may have been sent
    };
    const Case cases[] = {
        {"F 7074000.000000", "RPRT 0\n", 7074000},  // Hamlib's own form
        {"F   7050000", "RPRT 0\n", 7050000},       // Gpredict's blanks
        {"\\set_freq 7100000", "RPRT 0\n", 7100000},
        {"+F 7000000.4", "set_freq: 7000000.4\nRPRT 0\n", 7000000},
        {"F 7000000.5", "RPRT 0\n", 7000001},
        {"F 1.2e7", "RPRT 0\n", 12000000},
        {"F 12000001", "RPRT -1\n", 0},  // unreachable: above the cap
        {"F -7000000", "RPRT -1\n", 0},
        {"F 7,074", "RPRT -1\n", 0},
        {"F abc", "RPRT -1\n", 0},
        {"F nan", "RPRT -1\n", 0},
        {"F inf", "RPRT -1\n", 0},
        {"F 1e300", "RPRT -1\n", 0},
        {"F 0x6BF0D0", "RPRT -1\n", 0},
        {"F", "RPRT -1\n", 0},
    };
    for (const Case& c : cases) {
        target.sent.clear();
        EXPECT_EQ(Answer(c.line), c.answer) << c.line;
        if (c.dds == 0) {
            EXPECT_TRUE(target.sent.empty()) << c.line;
        } else {
            EXPECT_EQ(target.sent, std::vector<std::uint32_t>{c.dds}) << c.line;
            EXPECT_EQ(Answer("f"), std::to_string(c.dds) + "\n") << c.line;
        }
    }
}

TEST_F(RigctlProtocolTest, SetFrequencyReportsWhyItCouldNot) {
    target.band = FakeBand{7000000, false};
    ExpectAnswers({
        {"F 14074000", "RPRT 0\n"},
        {"f", "14074000\n"},
        {"F 3573000", "RPRT -1\n"},  // below what the band's correction reaches
    });
    target.portOpen = false;
    ExpectAnswers({
        {"F 14070000", "RPRT -6\n"},
        {"+F 14070000", "set_freq: 14070000\nRPRT -6\n"},
        {"f", "14074000\n"},
    });
    EXPECT_EQ(target.sent, std::vector<std::uint32_t>{7074000});
}

TEST_F(RigctlProtocolTest, JunkGetsNotImplemented) {
    ExpectAnswers({
        {"zz", "RPRT -4\n"},
        {"\\get_level AF", "RPRT -4\n"},
        {"\\", "RPRT -4\n"},
        {"+", "RPRT -4\n"},
        {"+zz", "RPRT -4\n"},
    });
    EXPECT_EQ(Answer(std::string("\0f\xff", 3)), "RPRT -4\n");
    EXPECT_EQ(Answer(""), "");
    EXPECT_EQ(Answer(" \t "), "");
}

// Answered with its status alone in every form, as rigctld 4.5.4 does: the
// client reads it before it closes.
TEST_F(RigctlProtocolTest, QuitEndsTheLine) {
    const rigctl::LineAnswer answer = rigctl::AnswerLine("f q F 7000000", target, state);
    EXPECT_EQ(answer.text, "7074000\nRPRT 0\n");
    EXPECT_TRUE(answer.quit);
    EXPECT_TRUE(target.sent.empty());
    for (const char* line : {"q", "Q", "+q", ";q", "\\quit"}) {
        const rigctl::LineAnswer quit = rigctl::AnswerLine(line, target, state);
        EXPECT_EQ(quit.text, "RPRT 0\n") << line;
        EXPECT_TRUE(quit.quit) << line;
    }
    const rigctl::LineAnswer run = rigctl::AnswerLine("fqF 7000000", target, state);
    EXPECT_EQ(run.text, "7074000\nRPRT 0\n");
    EXPECT_TRUE(run.quit);
    EXPECT_TRUE(target.sent.empty());
    EXPECT_FALSE(rigctl::AnswerLine("f", target, state).quit);
}

// The fields of the state dump in the order Hamlib's network rig reads them.
TEST_F(RigctlProtocolTest, StateDumpCarriesTheReachableRanges) {
    target.band = FakeBand{21000000, true};  // the transceiver is on 21 MHz minus the DDS frequency
    target.minDds = 6000000;
    target.maxDds = 7000000;
    std::istringstream dump(Answer("\\dump_state"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(dump, line);)
        lines.push_back(line);

    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "0");  // protocol version: no key=value lines follow
    EXPECT_EQ(lines[1], "2");
    const std::string range = "14000000.000000 15000000.000000 0x6fffff -1 -1 0x1 0x1";
    EXPECT_EQ(lines[3], range);  // receive
    EXPECT_EQ(lines[4], "0 0 0 0 0 0 0");
    EXPECT_EQ(lines[5], range);  // transmit
    EXPECT_EQ(lines[6], "0 0 0 0 0 0 0");
    EXPECT_EQ(lines[7], "0x6fffff 1");  // the window's tuning steps
    EXPECT_EQ(lines[11], "0x6fffff 25000");
    EXPECT_EQ(lines[12], "0 0");
    EXPECT_EQ(lines[13], "0 0");
    for (std::size_t i = 20; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], "0x0") << i;

    target.band.reset();
    EXPECT_NE(Answer("\\dump_state").find("\n0.000000 12000000.000000 "), std::string::npos);

    // A range of 0 Hz alone would end the list early: it is left out.
    target.band = FakeBand{7000000, true};
    target.minDds = 7000000;
    target.maxDds = 7000000;
    const std::string onlyZero = Answer("\\dump_state");
    EXPECT_NE(onlyZero.find("\n1\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n"), std::string::npos) << onlyZero;
}

}  // namespace
