// One client's session without sockets: lines however the bytes are cut, the
// line limit to the byte, and nothing taken after the end.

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

}  // namespace
