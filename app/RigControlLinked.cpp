// RigControlEntryPoint where rig control is linked into the program.

#include "app/RigControlModule.h"

const RigControlEntry* RigControlEntryPoint(QString* /*error*/) {
    return &RigControlTable();
}
