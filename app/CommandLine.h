#pragma once
// What vfocontrol does with its command line before it looks for a display:
// --help and --version print their text and end the program, so both work
// in a terminal without a desktop (and feed the man page); the rig control
// and web page options set this run apart from the stored settings.

#include <QString>

#include <optional>

// What the command line asks of this run only; nothing of it is stored.
struct RunOptions {
    bool rigctl = false;                   // --rigctl: rig control on
    std::optional<quint16> rigctlPort;     // --rigctl-port N
    std::optional<QString> rigctlAddress;  // --rigctl-address A, an address rig control listens on
    bool web = false;                      // --web: the web page served
    std::optional<quint16> webPort;        // --web-port N
    std::optional<QString> webAddress;     // --web-address A, judged by rig control's rules
    bool readVfo = false;                  // --read-vfo: "Read from VFO" once the window is open
    bool headless = false;                 // --headless: no window, no display (app/Headless.h)
};

// The exit status when the command line asked only for text or was wrong
// (one line on stderr, status 2), or nothing when the program is to run (its
// window, or headless) with options. Every other argument is left to Qt (-platform,
// -style, -reverse ...), as before.
std::optional<int> HandleCommandLine(int argc, char* argv[], RunOptions& options);
