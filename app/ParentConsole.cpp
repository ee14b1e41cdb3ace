#include "app/ParentConsole.h"

// A program of a POSIX system inherits its terminal's streams.
void UseParentConsole() {}
