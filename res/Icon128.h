#pragma once
// Icon 128, the program's icon (a tuning dial with a sine wave), as the XPM
// data of res/icon128.xpm: QPixmap and QImage read it straight from memory,
// with no image plugin asked whether it can.
using XpmData = const char* const*;
XpmData Icon128Xpm();
