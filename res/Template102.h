#pragma once
// Dialog template 102, the VFO control dialog, as data: what the .rc file's
// DIALOGEX block says, control by control (see DialogTemplate.h).

#include "framework/DialogTemplate.h"

// The one template of the program: IDD_VFOCONTROL_DIALOG, 522 x 318 dialog
// units, "MS Sans Serif" 8 pt. Template order is tab order and z-order.
const DlgTemplate& VfoControlTemplate();
