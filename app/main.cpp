// The program: one application object, constructed before main runs.

#include "app/CommandLine.h"
#include "app/Headless.h"
#include "app/ParentConsole.h"
#include "app/VfoControlApp.h"
#include "res/Version.h"

#include <QGuiApplication>

CVfoControlApp theApp;

int main(int argc, char* argv[]) {
    // Only the command line writes to the console, and only when it is given.
    if (argc > 1) UseParentConsole();
    if (const std::optional<int> status = HandleCommandLine(argc, argv, theApp.m_options)) return *status;
    if (theApp.m_options.headless) return RunHeadless(argc, argv, theApp, theApp.m_options);
    // Wayland desktops find the window's menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kVfoAppId));
    return AfxWinMain(argc, argv);
}
