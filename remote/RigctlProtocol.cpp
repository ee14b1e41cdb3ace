#include "remote/RigctlProtocol.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

namespace rigctl {
namespace {

// One field of an answer: the short form prints only the value, the long one
// "Label: value"; an empty label prints the value alone in both.
struct Field {
    std::string label;
    std::string value;
};

struct Reply {
    int code = kOk;
    std::vector<Field> fields;
    bool quit = false;
};

using Args = std::vector<std::string>;
using Handler = Reply (*)(const Args& args, RigTarget& target, RigState& state);

// The transceiver's modes by the names and bits Hamlib gives them; clients
// send these names, and the bits make up the mode masks of the state dump.
struct Mode {
    std::string_view name;
    int bit;
};
constexpr Mode kModes[] = {
    {"AM", 0},     {"CW", 1},       {"USB", 2},      {"LSB", 3},    {"RTTY", 4},    {"FM", 5},
    {"WFM", 6},    {"CWR", 7},      {"RTTYR", 8},    {"AMS", 9},    {"PKTLSB", 10}, {"PKTUSB", 11},
    {"PKTFM", 12}, {"ECSSUSB", 13}, {"ECSSLSB", 14}, {"FAX", 15},   {"SAM", 16},    {"SAL", 17},
    {"SAH", 18},   {"DSB", 19},     {"FMN", 21},     {"PKTAM", 22},
};

constexpr std::uint64_t AllModes() {
    std::uint64_t mask = 0;
    for (const Mode& mode : kModes)
        mask |= std::uint64_t{1} << mode.bit;
    return mask;
}

// The tuning steps of the window's slider.
constexpr int kTuningSteps[] = {1, 100, 500, 1000, 25000};

// The transceiver's VFOs as Hamlib names them. Hamlib's clients switch to
// VFO B and back when they open the rig and around reads of A (rigctlcom
// around every one), and a refused switch leaves them believing they are on
// B, so that every later read fails: both names stand for the one frequency
// this VFO tunes.
constexpr std::string_view kVfoNames[] = {"VFOA", "VFOB"};
constexpr int kVfoBit = 0x1;        // Hamlib's VFO A
constexpr int kAntennaBit = 0x1;    // a single antenna
constexpr int kHamlibNetModel = 2;  // what a client of Hamlib's network rig expects to see
constexpr int kItuRegion = 1;

// A reply that is only its status line.
Reply Code(int code) {
    return Reply{code, {}, false};
}

Reply Answer(std::vector<Field> fields) {
    return Reply{kOk, std::move(fields), false};
}

template <typename Number>
bool ParseWhole(std::string_view text, Number& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Clients send hertz with decimals ("14074000.000000"); the VFO tunes whole hertz.
bool ParseHertz(std::string_view text, std::uint32_t& hz) {
    double value = 0;
    if (!ParseWhole(text, value) || !std::isfinite(value)) return false;
    const double rounded = std::round(value);
    if (rounded < 0 || rounded > double{UINT32_MAX}) return false;
    hz = static_cast<std::uint32_t>(rounded);
    return true;
}

std::string HexMask(std::uint64_t mask) {
    char text[2 + 16 + 1] = "0x";
    const auto [ptr, ec] = std::to_chars(text + 2, std::end(text), mask, 16);
    return std::string(text, ptr);
}

// Hamlib writes frequencies in the state dump with six decimals.
std::string DecimalHertz(std::uint32_t hz) {
    return std::to_string(hz) + ".000000";
}

Reply GetFrequency(const Args&, RigTarget& target, RigState&) {
    return Answer({{"Frequency", std::to_string(target.TransceiverFrequency())}});
}

Reply SetFrequency(const Args& args, RigTarget& target, RigState&) {
    std::uint32_t hz = 0;
    if (!ParseHertz(args[0], hz)) return Code(kInvalidParameter);
    switch (target.SetTransceiverFrequency(hz)) {
        case RigTarget::TuneResult::Ok:
            return Code(kOk);
        case RigTarget::TuneResult::Unreachable:
            return Code(kInvalidParameter);
        case RigTarget::TuneResult::IoError:
            break;
    }
    return Code(kIoError);
}

// The passband is the transceiver's; "0" is Hamlib's "normal for the mode".
Reply GetMode(const Args&, RigTarget&, RigState& state) {
    return Answer({{"Mode", state.mode}, {"Passband", "0"}});
}

Reply SetMode(const Args& args, RigTarget&, RigState& state) {
    long width = 0;
    if (!ParseWhole(args[1], width)) return Code(kInvalidParameter);
    for (const Mode& mode : kModes) {
        if (mode.name == args[0]) {
            state.mode = mode.name;
            return Code(kOk);
        }
    }
    return Code(kInvalidParameter);
}

Reply GetVfo(const Args&, RigTarget&, RigState& state) {
    return Answer({{"VFO", state.vfo}});
}

Reply SetVfo(const Args& args, RigTarget&, RigState& state) {
    if (args[0] == "currVFO") return Code(kOk);
    for (const std::string_view name : kVfoNames) {
        if (name == args[0]) {
            state.vfo = name;
            return Code(kOk);
        }
    }
    return Code(kNotAvailable);
}

// Without split the transceiver sends on the VFO it receives on.
Reply GetSplit(const Args&, RigTarget&, RigState& state) {
    return Answer({{"Split", "0"}, {"TX VFO", state.vfo}});
}

// Split is the transceiver's business; this VFO only ever tunes one frequency.
Reply SetSplit(const Args& args, RigTarget&, RigState&) {
    int split = 0;
    if (!ParseWhole(args[0], split)) return Code(kInvalidParameter);
    return Code(split == 0 ? kOk : kNotAvailable);
}

Reply GetPtt(const Args&, RigTarget&, RigState&) {
    return Answer({{"PTT", "0"}});
}

// The VFO never transmits, so releasing PTT is done already; it has no PTT
// command to key the transmitter with.
Reply SetPtt(const Args& args, RigTarget&, RigState&) {
    int ptt = 0;
    if (!ParseWhole(args[0], ptt)) return Code(kInvalidParameter);
    return Code(ptt == 0 ? kOk : kNotAvailable);
}

// A plain "0": anything else switches Hamlib's clients into VFO mode.
Reply CheckVfo(const Args&, RigTarget&, RigState&) {
    return Answer({{"ChkVFO", "0"}});
}

Reply GetPowerStatus(const Args&, RigTarget&, RigState&) {
    return Answer({{"Power Status", "1"}});
}

// Hamlib's network rig asks before every mode change: never locked.
Reply GetLockMode(const Args&, RigTarget&, RigState&) {
    return Answer({{"Locked", "0"}});
}

// The state dump of protocol version 0: Hamlib's network rig reads it once at
// open to learn the ranges, steps and capabilities. Version 1's key=value
// lines and their closing "done" are left out on purpose.
Reply DumpState(const Args&, RigTarget& target, RigState&) {
    const std::string modes = HexMask(AllModes());
    const std::vector<FrequencyRange> ranges = target.TransceiverRanges();
    std::vector<Field> lines;
    const auto line = [&lines](std::string text) { lines.push_back({{}, std::move(text)}); };

    line("0");
    line(std::to_string(kHamlibNetModel));
    line(std::to_string(kItuRegion));
    // Receive ranges, then transmit ranges: the transmitter follows the VFO too.
    // Power is unknown here (-1).
    for (int pass = 0; pass < 2; ++pass) {
        for (const FrequencyRange& range : ranges) {
            // Only 0 Hz (band A's value 10 MHz, say) would read as the line
            // that ends the list, and no client tunes there.
            if (range.high == 0) continue;
            line(DecimalHertz(range.low) + ' ' + DecimalHertz(range.high) + ' ' + modes + " -1 -1 " +
                 HexMask(kVfoBit) + ' ' + HexMask(kAntennaBit));
        }
        line("0 0 0 0 0 0 0");
    }
    for (const int step : kTuningSteps)
        line(modes + ' ' + std::to_string(step));
    line("0 0");  // end of the steps
    line("0 0");  // no filters: the transceiver has them
    line("0");    // max RIT
    line("0");    // max XIT
    line("0");    // max IF shift
    line("0");    // announces
    line("");     // preamps
    line("");     // attenuators
    for (int mask = 0; mask < 6; ++mask)
        line("0x0");  // get/set func, level, parm
    return Answer(std::move(lines));
}

Reply Quit(const Args&, RigTarget&, RigState&) {
    return Reply{kOk, {}, true};
}

}  // namespace

struct Command {
    char shortName;  // '\0': known by its long name only
    std::string_view longName;
    int argCount;
    Handler run;
};

namespace {

constexpr Command kCommands[] = {
    {'f', "get_freq", 0, GetFrequency},
    {'F', "set_freq", 1, SetFrequency},
    {'m', "get_mode", 0, GetMode},
    {'M', "set_mode", 2, SetMode},
    {'v', "get_vfo", 0, GetVfo},
    {'V', "set_vfo", 1, SetVfo},
    {'s', "get_split_vfo", 0, GetSplit},
    {'S', "set_split_vfo", 2, SetSplit},
    {'t', "get_ptt", 0, GetPtt},
    {'T', "set_ptt", 1, SetPtt},
    {'\0', "chk_vfo", 0, CheckVfo},
    {'\0', "get_powerstat", 0, GetPowerStatus},
    {'\0', "get_lock_mode", 0, GetLockMode},
    {'\0', "dump_state", 0, DumpState},
    {'q', "quit", 0, Quit},
    {'Q', "quit", 0, Quit},
};

// The marks that ask for the long answer; '\\' is not one: it opens a long name.
constexpr bool IsSeparatorMark(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`' && c != '\\') ||
           (c >= '{' && c <= '~');
}

const Command* FindCommand(std::string_view name) {
    const bool isLong = name.size() > 1 && name[0] == '\\';
    if (!isLong && name.size() != 1) return nullptr;
    for (const Command& command : kCommands) {
        if (isLong ? command.longName == name.substr(1)
                   : command.shortName != '\0' && command.shortName == name[0])
            return &command;
    }
    return nullptr;
}

constexpr std::string_view kBlanks = " \t\r";

// The next blank-separated token of rest, taken off its front; empty at the end.
std::string_view NextToken(std::string_view& rest) {
    const auto start = rest.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::string_view token = rest.substr(0, rest.find_first_of(kBlanks));
    rest.remove_prefix(token.size());
    return token;
}

std::string Format(const Request& request, const Reply& reply) {
    const std::string status = "RPRT " + std::to_string(reply.code);
    // Hamlib's clients read this before they close; rigctld sends it in every form.
    if (reply.quit) return status + '\n';
    if (request.separator == '\0') {
        if (reply.code != kOk || reply.fields.empty()) return status + '\n';
        std::string text;
        for (const Field& field : reply.fields)
            text += field.value + '\n';
        return text;
    }
    std::string text = std::string(request.command->longName) + ':';
    for (const std::string& arg : request.args)
        text += ' ' + arg;
    for (const Field& field : reply.fields) {
        text += request.separator;
        text += field.label.empty() ? field.value : field.label + ": " + field.value;
    }
    return text + request.separator + status + '\n';
}

}  // namespace

std::vector<Request> ParseLine(std::string_view line) {
    std::vector<Request> requests;
    std::string_view rest = line;
    for (std::string_view token = NextToken(rest); !token.empty(); token = NextToken(rest)) {
        // Hamlib reads a line letter by letter, so one-letter commands may run
        // together ("fmv" is f, m, v, as CQRLOG polls), each with a mark of its
        // own ("f+m"); a long name runs to the end of the token.
        while (!token.empty()) {
            Request request;
            if (token.size() > 1 && IsSeparatorMark(token[0])) {
                request.separator = token[0] == '+' ? '\n' : token[0];
                token.remove_prefix(1);
            }
            const std::string_view name = token[0] == '\\' ? token : token.substr(0, 1);
            token.remove_prefix(name.size());
            request.command = FindCommand(name);
            if (request.command) {
                // What a run has left after a letter with arguments is the
                // first of them ("MUSB 0"), as Hamlib reads it.
                for (int i = 0; i < request.command->argCount && !request.argsMissing; ++i) {
                    const std::string_view arg =
                        i == 0 && !token.empty() ? std::exchange(token, {}) : NextToken(rest);
                    request.argsMissing = arg.empty();
                    if (!arg.empty()) request.args.emplace_back(arg);
                }
            }
            requests.push_back(std::move(request));
            if (!requests.back().command) return requests;
        }
    }
    return requests;
}

LineAnswer AnswerLine(std::string_view line, RigTarget& target, RigState& state) {
    LineAnswer answer;
    for (const Request& request : ParseLine(line)) {
        if (!request.command) {
            answer.text += "RPRT " + std::to_string(kNotImplemented) + '\n';
            break;
        }
        const Reply reply =
            request.argsMissing ? Code(kInvalidParameter) : request.command->run(request.args, target, state);
        answer.text += Format(request, reply);
        if (reply.quit) {
            answer.quit = true;
            break;
        }
    }
    return answer;
}

}  // namespace rigctl
