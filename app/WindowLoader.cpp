// WindowEntryPoint where the window is a module (app/ModuleLoader.h).

#include "app/ModuleLoader.h"
#include "app/WindowModule.h"

const WindowEntry* WindowEntryPoint(QString* error) {
    static constexpr ModuleKind kWindowModule{"vfoWindowEntry", "window module", true, true, false};
    void* const function = FindModule(QStringLiteral(VFO_WINDOW_MODULE_NAME), kWindowModule, error);
    using EntryFunction = const WindowEntry* (*)();
    return function ? reinterpret_cast<EntryFunction>(function)() : nullptr;
}
