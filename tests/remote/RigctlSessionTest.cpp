// One client's session without sockets: lines however the bytes are cut, the
// line limit to the byte, a browser's request refused, and nothing taken
// after the end.

#include "remote/RigctlSession.h"
#include "tests/remote/FakeRigTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class RigctlSessionTest : public ::testing::Test {
protected:
    // Every answer the session has for what it holds now.
    std::vector<std::string> AnswerAll() {
        std::vector<std::string> answers;
        while (std::optional<std::string> answer = session.AnswerNext(target, state))
            answers.push_back(std::move(*answer));
        return answers;
    }

    FakeRigTarget target;
    rigctl::RigState state;
    rigctl::Session session;
};

using Answers = std::vector<std::string>;

TEST_F(RigctlSessionTest, LinesAsTheyArriveInAnyPieces) {
    session.Receive("f\nF 70");
    EXPECT_EQ(AnswerAll(), (Answers{"7074000\n"}));
    session.Receive("00000\n\n  \r\n+");
    EXPECT_EQ(AnswerAll(), (Answers{"RPRT 0\n", "", ""}));
    session.Receive("v\nq\nf\n");
    EXPECT_EQ(AnswerAll(), (Answers{"get_vfo:\nVFO: VFOA\nRPRT 0\n", "RPRT 0\n"}));
    EXPECT_TRUE(session.Ended());
    session.Receive("F 7010000\n");
    EXPECT_EQ(AnswerAll(), Answers{});
    EXPECT_EQ(target.sent, std::vector<std::uint32_t>{7000000});
}

TEST_F(RigctlSessionTest, TheLineLimitToTheByte) {
    constexpr std::size_t kLimit = rigctl::Session::kMaxLineLength;
    const struct {
        const char* what;
        std::string bytes;
        Answers answers;
        bool ended;
    } cases[] = {
        {"a whole line at the limit", std::string(kLimit - 1, ' ') + "f\n", {"7074000\n"}, false},
        {"one byte more", std::string(kLimit, ' ') + "f\n", {"RPRT -1\n"}, true},
        {"the '\\r' of \"\\r\\n\" counts", std::string(kLimit - 1, ' ') + "f\r\n", {"RPRT -1\n"}, true},
        {"unended at the limit: it waits", std::string(kLimit, ' '), {}, false},
        {"unended past it: refused at once", std::string(kLimit + 1, ' '), {"RPRT -1\n"}, true},
        {"lines before it are answered",
         "f\n" + std::string(kLimit + 1, 'f') + "\nf\n",
         {"7074000\n", "RPRT -1\n"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session = rigctl::Session();
        session.Receive(c.bytes);
        EXPECT_EQ(AnswerAll(), c.answers);
        EXPECT_EQ(session.Ended(), c.ended);
    }
}

// What a browser sends ends the session before anything of it runs, and
// nothing sent after it in the same write runs either. Real rig control,
// also where it looks like HTTP, is run as ever.
TEST_F(RigctlSessionTest, ALineOfHttpEndsTheSessionUnanswered) {
    const char* const refused[] = {
        "GET / HTTP/1.1\r",
        "POST /rig HTTP/1.1\r",
        "PUT /x?y=1 HTTP/1.0",
        "OPTIONS * HTTP/1.1\r",
        "HEAD / HTTP/1.1",
        "DELETE / HTTP/1.1",
        "PATCH / HTTP/1.1",
        "CONNECT 127.0.0.1:4532 HTTP/1.1",
        "TRACE / HTTP/1.1",
        "PRI * HTTP/2.0\r",
        "get / HTTP/1.1",          // a method as a page may spell it
        "GET\t/  HTTP/2 \r",       // any blanks
        "Host: 127.0.0.1:4532\r",  // a header line, as if the request line went before
        "Content-Type: text/plain;charset=UTF-8\r",
        "sec-fetch-mode: no-cors",
        "X-Forwarded-For2:\t::1",
        "Upgrade-Insecure-Requests:",  // an empty value
        "F:\r",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        target = FakeRigTarget();
        session = rigctl::Session();
        session.Receive("\r\n\n" + std::string(line) + "\nF 7010000\nq\n");
        EXPECT_EQ(AnswerAll(), (Answers{"", ""}));  // the blank lines before it, and nothing more
        EXPECT_TRUE(session.Ended());
        EXPECT_TRUE(target.sent.empty());
        EXPECT_TRUE(rigctl::IsHttpLine(line));
    }

    // What a client of ours sends, and lines of junk that are only near HTTP:
    // each answered as the protocol answers it, the session going on.
    const char* const run[] = {
        "f",
        "F 7010000",
        "+f",
        ":f",
        "f:m",
        "fm:v",
        "+\\get_freq",
        ";\\set_freq 7020000",
        "M USB 0",
        "fmv",
        "\\chk_vfo",
        "F 7030000.000000",
        "V VFOA",
        "GET /",             // no version
        "GET / HTTP/1.1 x",  // a word too many
        "GET / HTTP/1.10",
        "GET / http/1.1",
        "GETS / HTTP/1.1",
        "Host :x",
        "Host:x",
        "-Host: x",
        " Host: x",
        "1st: x",
        "\\Host: x",
    };
    for (const char* line : run) {
        SCOPED_TRACE(line);
        FakeRigTarget expectedTarget;
        rigctl::RigState expectedState;
        const std::string expected = rigctl::AnswerLine(line, expectedTarget, expectedState).text;
        target = FakeRigTarget();
        state = rigctl::RigState();
        session = rigctl::Session();
        session.Receive(std::string(line) + "\nf\n");
        EXPECT_EQ(AnswerAll(), (Answers{expected, std::to_string(expectedTarget.dds) + "\n"}));
        EXPECT_FALSE(session.Ended());
        EXPECT_EQ(target.sent, expectedTarget.sent);
        EXPECT_FALSE(rigctl::IsHttpLine(line));
    }
}

}  // namespace
