// The window's side of app/WindowModule.h: the one application object, and
// its run.

#include "app/CommandLine.h"
#include "app/VfoControlApp.h"
#include "app/WindowModule.h"
#include "res/Version.h"

#include <QGuiApplication>

// Constructed with the window: before main in a program that links it, as
// its module is loaded in one that does not.
CVfoControlApp theApp;

int RunWindow(int argc, char* argv[], const RunOptions& options) {
    theApp.m_options = options;
    // Wayland desktops find the window's menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kVfoAppId));
    return AfxWinMain(argc, argv);
}
