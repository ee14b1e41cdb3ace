// A dialog's layout in any font: controls that meet in the template meet on
// screen, and every caption fits without running into a neighbour, at every
// size of the font. Below, the layout's arithmetic on its own: the room
// beside a control, the horizontal unit the captions need and the vertical
// unit that fits a screen, in the cases no font reaches on its own.

#include "framework/Dialog.h"
#include "framework/DialogLayout.h"
#include "tests/support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Two edits stacked without a gap, as the memory edits are; a radio whose
// caption needs the free room beside it; one whose caption is wider than
// any room the template leaves it in a font's own base unit, so that the
// dialog must widen; a group box around the radios.
constexpr DlgItem kItems[] = {
    {101, DlgKind::Edit, nullptr, 10, 116, 40, 14, DS_TABSTOP},
    {102, DlgKind::Edit, nullptr, 10, 130, 40, 14, DS_TABSTOP},
    {-1, DlgKind::GroupBox, "Ports and modes", 4, 2, 110, 50, DS_NONE},
    {103, DlgKind::Radio, "COM1", 10, 12, 20, 10, DS_GROUP},
    {104, DlgKind::PushButton, "Open", 60, 12, 30, 14, DS_TABSTOP},
    {105, DlgKind::Radio, "TRX controlled Split", 10, 30, 30, 10, DS_NONE},
    {106, DlgKind::PushButton, "Send", 42, 30, 30, 14, DS_TABSTOP},
};

TEST(DialogLayout, HoldsInEveryFontSize) {
    for (int pointSize = 6; pointSize <= 16; ++pointSize) {
        const DlgTemplate t{1, "Layout", "MS Sans Serif", pointSize, 120, 150, kItems, std::size(kItems)};
        CDialog dlg(t);
        dlg.Create();
        EXPECT_EQ(LayoutFaults(dlg).join(QLatin1Char('\n')).toStdString(), "") << pointSize << " pt";
        const QRect upper = dlg.GetDlgItem(101)->geometry(), lower = dlg.GetDlgItem(102)->geometry();
        EXPECT_EQ(lower.top(), upper.bottom() + 1) << pointSize << " pt: the edits meet";
    }
}

// The room a caption may take, in dialog units, where its neighbours stop it.
TEST(DialogLayout, CaptionRoomEndsAtWhatStandsBesideIt) {
    struct Case {
        const char* what;
        std::vector<DlgItem> items;  // the control whose room is asked first
        int end;                     // of the room to the right
        int start;                   // of the room to the left
    };
    const Case cases[] = {
        {"alone: the dialog's edges", {{101, DlgKind::PushButton, "Go", 10, 10, 20, 14, DS_NONE}}, 120, 0},
        {"inside a group box: clear of its frame",
         {{101, DlgKind::PushButton, "Go", 10, 10, 20, 14, DS_NONE},
          {-1, DlgKind::GroupBox, "Box", 4, 2, 100, 30, DS_NONE}},
         102,
         6},
        {"edits beside, which keep their width: up to them",
         {{101, DlgKind::PushButton, "Go", 40, 10, 20, 14, DS_NONE},
          {102, DlgKind::Edit, nullptr, 10, 10, 24, 14, DS_NONE},
          {103, DlgKind::Edit, nullptr, 70, 10, 24, 14, DS_NONE}},
         70,
         34},
        {"controls in other rows: no neighbours",
         {{101, DlgKind::PushButton, "Go", 40, 10, 20, 14, DS_NONE},
          {102, DlgKind::Edit, nullptr, 10, 24, 24, 14, DS_NONE},
          {103, DlgKind::Edit, nullptr, 70, 0, 24, 10, DS_NONE}},
         120,
         0},
        {"neighbours the template overlaps: its own rectangle",
         {{101, DlgKind::PushButton, "Go", 40, 10, 20, 14, DS_NONE},
          {102, DlgKind::Edit, nullptr, 10, 10, 34, 14, DS_NONE},
          {103, DlgKind::Edit, nullptr, 55, 10, 24, 14, DS_NONE}},
         60,
         40},
    };
    for (const Case& c : cases) {
        const DlgTemplate t{1, "Room", "MS Sans Serif", 8, 120, 60, c.items.data(), c.items.size()};
        EXPECT_EQ(CaptionRoomEnd(t, 0), c.end) << c.what;
        EXPECT_EQ(CaptionRoomStart(t, 0), c.start) << c.what;
    }
}

// A label and a push button that may both grow into the gap between them
// each take half of it: they never claim the same dialog unit, and at most
// one is left between them, whatever the gap.
TEST(DialogLayout, NeighboursThatBothGrowShareTheGap) {
    for (int gap = 0; gap <= 7; ++gap) {
        const DlgItem items[] = {
            {-1, DlgKind::Static, "Label", 10, 12, 20, 8, DS_NONE},
            {101, DlgKind::PushButton, "Go", 30 + gap, 10, 30, 14, DS_NONE},
        };
        const DlgTemplate t{1, "Gap", "MS Sans Serif", 8, 120, 40, items, std::size(items)};
        const int labelEnd = CaptionRoomEnd(t, 0), buttonStart = CaptionRoomStart(t, 1);
        EXPECT_LE(labelEnd, buttonStart) << "gap " << gap;
        EXPECT_LE(buttonStart - labelEnd, 1) << "gap " << gap;
    }
}

// The horizontal unit widens no more than the widest need asks, and stops
// at four times the font's for a caption that has no room at all. A unit of
// 96 (6 px per 4 dialog units) maps 40 units to 60 px.
TEST(DialogLayout, UnitWidensToTheLeastThatFitsEveryCaption) {
    struct Case {
        const char* what;
        std::vector<DialogCaption> captions;
        int unit;
    };
    const Case cases[] = {
        {"no captions", {}, 96},
        {"every caption fits", {{0, 60, 0, 40, false}, {1, 10, 50, 60, true}}, 96},
        {"one needs 70 px of 40 units", {{0, 70, 0, 40, false}, {1, 10, 50, 60, true}}, 112},
        {"the wider need of two", {{0, 70, 0, 40, false}, {1, 18, 10, 20, true}}, 114},
        {"no room", {{0, 10, 20, 20, false}}, 4 * 96},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WidenedUnitX16(c.captions, 96), c.unit) << c.what;
}

// A template 400 units high in a font 16 px high is 800 px high; where the
// screen has less, the rows move closer until it fits, down to three
// quarters of their spacing (192 of 256).
TEST(DialogLayout, RowsMoveCloserToFitTheScreenDownToThreeQuarters) {
    struct Case {
        int cy;
        int room;
        int unit;
    };
    const Case cases[] = {
        {400, 900, 256}, {400, 800, 256}, {400, 0, 256},   {400, -20, 256},
        {0, 100, 256},   {400, 700, 224}, {333, 601, 231}, {400, 500, 192},
    };
    for (const Case& c : cases) {
        const int unit = CompressedUnitY16(256, c.cy, c.room);
        EXPECT_EQ(unit, c.unit) << c.cy << " units in " << c.room << " px";
        if (c.room > 0 && unit > 192) {
            EXPECT_LE(DialogUnitsToPixelsY(c.cy, unit), c.room) << c.cy << " units in " << c.room << " px";
        }
    }
}

}  // namespace
