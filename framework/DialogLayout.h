#pragma once
// The arithmetic of a dialog's layout, apart from any widget: dialog units to
// pixels, the room a caption may take beside its control, the horizontal
// unit at which every caption fits its room, and the vertical unit at which
// the template fits the height its screen has. CDialog (DialogBuild.cpp)
// measures the captions and the screen and places the controls with these.
// Internal to the framework: callers use CDialog.

#include "framework/DialogTemplate.h"

#include <cstddef>
#include <vector>

// A unit is kept in sixteenths of a pixel: x per 4 dialog units, y per 8.
// Positions are rounded to the nearest pixel.
constexpr int DialogUnitsToPixelsX(int v, int unitX16) {
    return (v * unitX16 + 32) / 64;
}
constexpr int DialogUnitsToPixelsY(int v, int unitY16) {
    return (v * unitY16 + 64) / 128;
}

// A caption its control must fit, and the room, in dialog units, the
// control may take for it: to the right, or to both sides (centred).
struct DialogCaption {
    std::size_t item;  // the control's index in the template
    int width;         // what the caption needs across, in pixels
    int roomStart;
    int roomEnd;
    bool centred;
};

// Whether the caption's room is as wide as the caption at that unit.
constexpr bool CaptionFits(const DialogCaption& c, int unitX16) {
    return DialogUnitsToPixelsX(c.roomEnd, unitX16) - DialogUnitsToPixelsX(c.roomStart, unitX16) >= c.width;
}

// The right end, in dialog units, up to which the caption of item i may run:
// the nearest control beside it, the frame of the group box around it or the
// dialog's edge, and never short of its own rectangle. Room a push button
// beside it may grow into too is shared: each has its half.
int CaptionRoomEnd(const DlgTemplate& t, std::size_t i);
// The left end, as CaptionRoomEnd the right, for a push button. A control to
// its left that grows to the right shares the room between them.
int CaptionRoomStart(const DlgTemplate& t, std::size_t i);

// unitX16, or where a caption does not fit, the least unit above it at which
// every caption does: the dialog widens evenly, no more than it must. Never
// more than four times unitX16, for a caption left no room at all.
int WidenedUnitX16(const std::vector<DialogCaption>& captions, int unitX16);

// The vertical unit at which a template templateCy dialog units high fits
// room pixels: naturalY16 where it fits at that or room is not known (0 or
// less); else one at which it fits, the rows moved closer, but no closer
// than three quarters of naturalY16.
int CompressedUnitY16(int naturalY16, int templateCy, int room);
