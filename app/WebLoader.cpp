// WebEntryPoint where the web page is a module (app/ModuleLoader.h): loaded
// on the first call, by a run without a window or by the window, and the
// same one for the rest of the run.

#include "app/ModuleLoader.h"
#include "app/WebModule.h"

const WebEntry* WebEntryPoint(QString* error) {
    // As rig control's: bound at load, from a sealed copy.
    static constexpr ModuleKind kWebModule{"vfoWebEntry", "web page module", false, false, true};
    static const WebEntry* entry = nullptr;
    if (!entry) {
        void* const function = FindModule(QStringLiteral(VFO_WEB_MODULE_NAME), kWebModule, error);
        using EntryFunction = const WebEntry* (*)();
        if (function) entry = reinterpret_cast<EntryFunction>(function)();
    }
    return entry;
}
