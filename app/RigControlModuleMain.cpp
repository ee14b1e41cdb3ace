// The module's one export: the table of app/RigControlModule.h. Everything
// else it needs of the program (the dialog, the settings) it finds in the
// program that loads it.

#include "app/RigControlModule.h"

extern "C" Q_DECL_EXPORT const RigControlEntry* vfoRigControlEntry() {
    return &RigControlTable();
}
