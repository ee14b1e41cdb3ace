// What a rig-control client may send: any byte stream, cut into pieces any
// way, through one session as the server keeps it per connection, against a
// stand-in VFO. Its promises: every line that holds a request is answered
// until the session ends, by quit, by a line over the limit, which is
// refused and never run, or by a line of HTTP, which is never answered nor
// run; no line's answer grows beyond what its bytes can ask for; and the
// pieces the bytes came in change nothing.
//
// Input: one byte k, then k % 8 piece lengths (one byte each, 0..255), then
// the stream. The stream is fed whole, byte by byte, and in pieces of those
// lengths in turn.

#include "fuzz/FuzzCheck.h"
#include "remote/RigctlSession.h"
#include "tests/remote/FakeRigTarget.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using rigctl::Session;

struct Run {
    std::vector<std::string> answers;  // one per line taken, in order
    bool ended = false;
    std::vector<std::uint32_t> sent;  // what reached the VFO
    std::string mode;

    bool operator==(const Run& other) const {
        return answers == other.answers && ended == other.ended && sent == other.sent && mode == other.mode;
    }
};

// Feeds the stream in pieces of the given lengths in turn (a 0 feeds
// nothing), answering what the session holds after each, as the server does
// after each read; at least one length must be nonzero.
Run Feed(std::string_view stream, const std::vector<std::size_t>& lengths) {
    FakeRigTarget target;
    rigctl::RigState state;
    Session session;
    Run run;
    std::size_t at = 0;
    for (std::size_t turn = 0; at < stream.size(); ++turn) {
        const std::size_t count = std::min(lengths[turn % lengths.size()], stream.size() - at);
        session.Receive(stream.substr(at, count));
        at += count;
        while (std::optional<std::string> answer = session.AnswerNext(target, state))
            run.answers.push_back(std::move(*answer));
    }
    run.ended = session.Ended();
    run.sent = target.sent;
    run.mode = state.mode;
    return run;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The longest answer one command can have here, from its name alone: the
// state dump in its long form. A command takes at least one byte that is not
// a blank, and the long form repeats its arguments once.
std::size_t MostAnswerFor(std::string_view line) {
    static const std::size_t longest = [] {
        FakeRigTarget target;
        rigctl::RigState state;
        return rigctl::AnswerLine("+\\dump_state", target, state).text.size();
    }();
    const auto requestBytes = static_cast<std::size_t>(
        std::count_if(line.begin(), line.end(), [](char c) { return c != ' ' && c != '\t' && c != '\r'; }));
    return longest * requestBytes + line.size();
}

// The answers line by line against the stream's own lines: what each '\n'
// ends, and the unended rest after the last one.
void CheckAnswers(const Run& run, std::string_view stream) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = stream.find('\n', start);
        lines.push_back(
            stream.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const std::size_t whole = lines.size() - 1;  // the last is the unended rest
    FUZZ_CHECK(run.answers.size() <= lines.size());
    for (std::size_t i = 0; i < run.answers.size(); ++i) {
        const std::string& answer = run.answers[i];
        if (lines[i].size() > Session::kMaxLineLength) {
            // Refused, not run, and the last word.
            FUZZ_CHECK(answer == "RPRT -1\n");
            FUZZ_CHECK(run.ended && i + 1 == run.answers.size());
            return;
        }
        FUZZ_CHECK(i < whole);  // an unended line within the limit waits for its end
        FUZZ_CHECK(!rigctl::IsHttpLine(lines[i]));
        FUZZ_CHECK(answer.empty() == IsBlank(lines[i]));
        FUZZ_CHECK(answer.empty() || answer.back() == '\n');
        FUZZ_CHECK(answer.size() <= MostAnswerFor(lines[i]));
    }
    if (run.ended) {
        // By quit, whose own answer closes the line's, or by the line after
        // the last answered being HTTP.
        const std::size_t next = run.answers.size();
        const bool byHttp = next < whole && rigctl::IsHttpLine(lines[next]);
        const std::string last = run.answers.empty() ? std::string() : run.answers.back();
        const bool byQuit = last.size() >= 7 && last.compare(last.size() - 7, 7, "RPRT 0\n") == 0;
        FUZZ_CHECK(byHttp || byQuit);
    } else {
        // Every whole line answered; the rest still within the limit.
        FUZZ_CHECK(run.answers.size() == whole);
        FUZZ_CHECK(lines.back().size() <= Session::kMaxLineLength);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cuts = std::min<std::size_t>(data[0] % 8, size - 1);
    std::vector<std::size_t> lengths(data + 1, data + 1 + cuts);
    const std::string_view stream(reinterpret_cast<const char*>(data + 1 + cuts), size - 1 - cuts);

    const Run whole = Feed(stream, {std::max<std::size_t>(stream.size(), 1)});
    CheckAnswers(whole, stream);
    FUZZ_CHECK(Feed(stream, {1}) == whole);
    if (std::any_of(lengths.begin(), lengths.end(), [](std::size_t n) { return n > 0; }))
        FUZZ_CHECK(Feed(stream, lengths) == whole);
    return 0;
}
