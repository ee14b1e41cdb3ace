#pragma once
// The application object: restores the persisted settings into the VFO
// control dialog, runs it as the program's only window and stores the
// settings again when it has ended. Network rig control, when enabled,
// serves the dialog's VFO for the length of that run.

#include "app/CommandLine.h"
#include "framework/WinApp.h"

class CVfoControlApp : public CWinApp {
public:
    BOOL InitInstance() override;

    RunOptions m_options;  // from the command line, for this run only
};
