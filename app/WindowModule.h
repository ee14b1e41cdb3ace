#pragma once
// The window as the program reaches it: through this table, so that the
// program links nothing of Qt Gui or Widgets. Those, and what they bring
// (fontconfig, FreeType, HarfBuzz, OpenGL, the X libraries), cost a run
// without a window about 8 MB of memory just by being mapped and relocated.
// On Linux the window (the application object, the dialog and the framework
// under it) is therefore a module of its own, loaded only when the program
// opens it; builds without the module (Windows) link the same code into the
// program and find it here alike.

#include "app/RigControlModule.h"
#include "app/WebModule.h"

#include <QString>

struct RunOptions;

// What the window gets of the program: the ways to rig control and to the
// web page, whose modules the program loads once a run, whether its command
// line or its window wants them first.
struct WindowHost {
    const RigControlEntry* (*rigControl)(QString* error);
    const WebEntry* (*web)(QString* error);
};

struct WindowEntry {
    // Runs the window to its end; the process's exit status. host outlives it.
    int (*run)(int argc, char* argv[], const RunOptions& options, const WindowHost& host);
};

// The window's run itself (app/WindowEntry.cpp): Qt's GUI start, the
// application object's InitInstance, its settings stored.
int RunWindow(int argc, char* argv[], const RunOptions& options);

// The table, loading the module; nullptr when it cannot be had, with the
// reason in *error.
const WindowEntry* WindowEntryPoint(QString* error);
