#pragma once
// The rigctld text protocol, as Hamlib 4.5's network rig (model 2) and the
// programs that speak it directly (Gpredict, CQRLOG) use it. Free of sockets:
// a line in, the answer out.
//
//   f                   14074000           the transceiver frequency
//   F 14074000.000000   RPRT 0             tune there (-1 unreachable, -6 I/O)
//   m / M USB 0         USB 0 / RPRT 0     the mode is only remembered here
//   +f                  get_freq:          '+' asks for the long form; another
//                       Frequency: 14074000  punctuation character in front puts
//                       RPRT 0             the fields on one line with it in between
//
// Commands are separated by blanks and may share a line ("+f +m +v"), and
// one-letter commands may run together ("fmv"); `\name` is the long name of a
// command. Every error is a negative RPRT code.

#include "remote/RigTarget.h"

#include <string>
#include <string_view>
#include <vector>

namespace rigctl {

// Hamlib's error codes as the protocol carries them.
enum ErrorCode : int {
    kOk = 0,
    kInvalidParameter = -1,
    kNotImplemented = -4,
    kIoError = -6,
    kNotAvailable = -11,
};

// What the server keeps for the transceiver itself, shared by every client:
// its mode is switched on the transceiver, the VFO has no mode command; and
// the VFO a client named last, A or B, both the one frequency tuned here.
struct RigState {
    std::string mode = "USB";
    std::string vfo = "VFOA";
};

struct Command;

// One command of a request line, its arguments as sent.
struct Request {
    const Command* command = nullptr;  // nullptr: no command of ours
    std::vector<std::string> args;
    bool argsMissing = false;  // the line ended before all of them
    char separator = '\0';     // '\0' the short answer, else the long one with it between fields
};

// Splits a request line into its commands, a run of letters into one command
// a letter. An unknown command ends the line:
// how many arguments it would take is unknown, so what follows means nothing.
std::vector<Request> ParseLine(std::string_view line);

struct LineAnswer {
    std::string text;   // every reply of the line, each ended by '\n'
    bool quit = false;  // the client asked to close; nothing after it was run
};

LineAnswer AnswerLine(std::string_view line, RigTarget& target, RigState& state);

}  // namespace rigctl
