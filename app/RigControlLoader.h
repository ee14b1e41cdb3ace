#pragma once
// Rig control's module, loaded only when it fits this program (Linux).

#include "app/RigControlModule.h"

#include <QString>

// The rig-control module at path: copied into memory of this process, the
// copy checked (a whole ELF shared library, carrying this program's build
// identifier) and, only then, loaded; the copy is what runs, so a file
// truncated or replaced meanwhile or later changes nothing. nullptr when the
// module does not fit, with why in *error ("<file name> is truncated ...");
// no code of such a module has run.
const RigControlEntry* LoadRigControlModule(const QString& path, QString* error);
