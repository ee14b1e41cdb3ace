#pragma once
// The application object: restores the persisted settings into the VFO
// control dialog, runs it as the program's only window and stores the
// settings again when it has ended.

#include "framework/WinApp.h"

class CVfoControlApp : public CWinApp {
public:
    BOOL InitInstance() override;
};
