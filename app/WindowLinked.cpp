// WindowEntryPoint where the window is linked into the program. Rig control
// is the program's own then, reached by the window directly.

#include "app/WindowModule.h"

namespace {

int Run(int argc, char* argv[], const RunOptions& options, const WindowHost& /*host*/) {
    return RunWindow(argc, argv, options);
}

}  // namespace

const WindowEntry* WindowEntryPoint(QString* /*error*/) {
    static const WindowEntry table = {&Run};
    return &table;
}
