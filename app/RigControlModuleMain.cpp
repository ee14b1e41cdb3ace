// The module's one export: the table of app/RigControlModule.h. Everything
// else it needs of the program (the dialog, the settings) it finds in the
// program that loads it. Beside it the build identifier the program checks
// before it loads the module at all.

#include "app/RigControlBuildNote.h"
#include "app/RigControlModule.h"

#include "RigControlBuildId.h"

VFO_RIGCTL_BUILD_NOTE(VFO_RIGCTL_BUILD_ID);

extern "C" Q_DECL_EXPORT const RigControlEntry* vfoRigControlEntry() {
    return &RigControlTable();
}
