// A dialog's layout in any font: controls that meet in the template meet on
// screen, and every caption fits without running into a neighbour, at every
// size of the font.

#include "framework/Dialog.h"
#include "tests/support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <iterator>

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

}  // namespace
