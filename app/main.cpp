// The program: one application object, constructed before main runs.

#include "app/CommandLine.h"
#include "app/VfoControlApp.h"

CVfoControlApp theApp;

int main(int argc, char* argv[]) {
    if (const std::optional<int> status = HandleCommandLine(argc, argv)) return *status;
    return AfxWinMain(argc, argv);
}
