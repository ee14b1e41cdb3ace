#pragma once
// The application object: restores the persisted settings into the VFO
// control dialog, runs it as the program's only window and, when it has
// ended, stores what the run changed (and nothing else, so that another
// instance's values survive). Network rig control, when enabled, serves the
// dialog's VFO for the length of that run.

#include "app/CommandLine.h"
#include "framework/WinApp.h"

class CVfoControlApp : public CWinApp {
public:
    BOOL InitInstance() override;

    RunOptions m_options;  // from the command line, for this run only
};
