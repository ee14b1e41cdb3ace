#pragma once
// The program's modules on Linux (rig control, the window), loaded only when
// they fit this program.

#include <QString>

// What a module is: the function it exports, what the messages call it, and
// how the libraries it brings are bound.
struct ModuleKind {
    const char* entrySymbol;  // "vfoRigControlEntry"
    const char* name;         // "rig-control module"
    // Bound at once, a symbol missing from the process is a refusal at load;
    // bound as they are first called, a module that brings large libraries
    // with it (the window) binds only what its run calls, where binding all
    // of theirs at load would add milliseconds to every start.
    bool bindLazily;
    // The module's libraries look their symbols up in the module's own list
    // of libraries first (which names Qt's in the order their lookups end
    // in), then in the program's. In the program's list first, each lookup
    // of a symbol of Qt Gui or Widgets would try every library of the
    // program (Qt Core and ICU, GLib ... some twenty) before: about 3 M
    // instructions at every start of the window. The program defines none
    // of their symbols, so what a lookup finds is the same. Where something
    // must come first, as AddressSanitizer's allocator or a library the
    // system or the user preloads, the program's list is looked in first.
    bool ownLibrariesFirst;
    // Loaded from a sealed copy in memory, which nothing can change once it
    // is checked (rig control): else from the file itself, held open from
    // the check to the load (the window). Held open, the file a package
    // upgrade renames into its place is another file, and the one loaded
    // stays; only a write into the file itself (as cp over it does, which
    // would break Qt's own libraries alike) reaches the running module. The
    // copy costs the window's start about 3 per cent (the new pages of some
    // 500 KB), more than its whole margin.
    bool sealedCopy;
};

// The module at path: copied into memory of this process (or held open, as
// its kind says), the copy checked (a whole ELF shared library, carrying
// this program's build identifier) and, only then, loaded; the copy is what
// runs, so a file truncated or replaced meanwhile or later changes nothing. The address of its entry
// function, or nullptr when the module does not fit, with why in *error
// ("<file name> is truncated ..."); no code of such a module has run.
void* LoadModule(const QString& path, const ModuleKind& kind, QString* error);

// The module of that file name where the program is installed (the package's
// folder of modules, relative to the program's) or, in a build tree, beside
// the program: the first one there is loaded. nullptr with why in *error
// when none is there or it does not fit.
void* FindModule(const QString& name, const ModuleKind& kind, QString* error);
