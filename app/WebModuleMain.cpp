// The web page module's one export: the table of app/WebModule.h, beside the
// build identifier the program checks before it loads the module at all.

#include "app/RigControlBuildNote.h"
#include "app/WebModule.h"

#include "RigControlBuildId.h"

VFO_RIGCTL_BUILD_NOTE(VFO_RIGCTL_BUILD_ID);

extern "C" Q_DECL_EXPORT const WebEntry* vfoWebEntry() {
    return &WebTable();
}
