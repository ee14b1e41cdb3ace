#pragma once
// The one VFO control dialog the dialog-side fuzz targets work on: built on
// first use, offscreen, with its controls created as at start-up, no port
// chosen, a private settings home, and message boxes recorded instead of shown.

#include "dialog/VfoControlDlg.h"
#include "framework/Afx.h"

#include <vector>

CVfoControlDlg& FuzzDialog();

// The message boxes shown since the last call, oldest first.
std::vector<MessageBoxRequest> TakeFuzzMessages();

// True when the band table's edits and boxes and the limit edits show what
// the fields hold, as a closing exchange leaves them.
bool ControlsShowBandTable(const CVfoControlDlg& dlg);
