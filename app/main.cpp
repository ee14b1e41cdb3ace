// The program: the command line, then a run without a window, or the window.
// Nothing here needs Qt Gui or Widgets: the window brings them with it
// (app/WindowModule.h), so a run without one never loads them.

#include "app/CommandLine.h"
#include "app/Headless.h"
#include "app/ParentConsole.h"
#include "app/RigControlModule.h"
#include "app/WebModule.h"
#include "app/WindowModule.h"

#include <QFileInfo>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Only the command line writes to the console, and only when it is given.
    if (argc > 1) UseParentConsole();
    RunOptions options;
    if (const std::optional<int> status = HandleCommandLine(argc, argv, options)) return *status;
    if (options.headless) return RunHeadless(argc, argv, options);
    QString why;
    const WindowEntry* window = WindowEntryPoint(&why);
    if (!window) {
        // Before any application object: the program's name as it was started.
        std::fprintf(stderr, "%s: cannot open the window: %s\n",
                     qPrintable(QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName()),
                     qPrintable(why));
        return 1;
    }
    static constexpr WindowHost kHost{&RigControlEntryPoint, &WebEntryPoint};
    return window->run(argc, argv, options, kHost);
}
