// The window module's one export: the table of app/WindowModule.h. Beside it
// the build identifier the program checks before it loads the module at all,
// and rig control and the web page as the window reaches them: through the
// program, which loads their modules once for the whole run.

#include "app/RigControlBuildNote.h"
#include "app/WindowModule.h"

#include "RigControlBuildId.h"

VFO_RIGCTL_BUILD_NOTE(VFO_RIGCTL_BUILD_ID);

namespace {

const WindowHost* g_host = nullptr;

int Run(int argc, char* argv[], const RunOptions& options, const WindowHost& host) {
    g_host = &host;
    return RunWindow(argc, argv, options);
}

}  // namespace

const RigControlEntry* RigControlEntryPoint(QString* error) {
    return g_host->rigControl(error);
}

const WebEntry* WebEntryPoint(QString* error) {
    return g_host->web(error);
}

extern "C" Q_DECL_EXPORT const WindowEntry* vfoWindowEntry() {
    static const WindowEntry table = {&Run};
    return &table;
}
