// The program: one application object, constructed before main runs.

#include "app/VfoControlApp.h"

CVfoControlApp theApp;

int main(int argc, char* argv[]) {
    return AfxWinMain(argc, argv);
}
