#pragma once
// What vfocontrol does with its command line before it looks for a display:
// --help and --version print their text and end the program, so both work
// in a terminal without a desktop (and feed the man page).

#include <optional>

// The exit status when the command line asked only for text, or nothing
// when the program is to open its window. Every other argument is left to
// Qt (-platform, -style, -reverse ...), as before.
std::optional<int> HandleCommandLine(int argc, char* argv[]);
