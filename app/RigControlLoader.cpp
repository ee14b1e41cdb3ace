// RigControlEntryPoint where rig control is a module (app/ModuleLoader.h):
// loaded on the first call, by the command line, the window or a run
// without one, and the same one for the rest of the run.

#include "app/RigControlLoader.h"

#include "app/ModuleLoader.h"

namespace {

constexpr ModuleKind kRigControlModule{"vfoRigControlEntry", "rig-control module", false, false, true};

using EntryFunction = const RigControlEntry* (*)();

const RigControlEntry* EntryOf(void* function) {
    return function ? reinterpret_cast<EntryFunction>(function)() : nullptr;
}

}  // namespace

const RigControlEntry* LoadRigControlModule(const QString& path, QString* error) {
    return EntryOf(LoadModule(path, kRigControlModule, error));
}

const RigControlEntry* RigControlEntryPoint(QString* error) {
    static const RigControlEntry* entry = nullptr;
    if (!entry) entry = EntryOf(FindModule(QStringLiteral(VFO_RIGCTL_MODULE_NAME), kRigControlModule, error));
    return entry;
}
