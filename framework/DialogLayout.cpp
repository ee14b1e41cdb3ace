#include "framework/DialogLayout.h"

#include <algorithm>

namespace {

// Dialog units a caption keeps clear of the frame of the group box around it.
constexpr int kGroupBoxInset = 2;

bool MayGrowBothSides(const DlgItem& item) {
    return item.kind == DlgKind::PushButton || item.kind == DlgKind::PushLikeCheck;
}

bool Around(const DlgItem& box, const DlgItem& a) {
    return box.kind == DlgKind::GroupBox && box.x <= a.x && a.x < box.x + box.cx && box.y <= a.y &&
           a.y + a.cy <= box.y + box.cy;
}

bool SideBySide(const DlgItem& a, const DlgItem& b) {
    return b.y < a.y + a.cy && a.y < b.y + b.cy;
}

}  // namespace

int CaptionRoomEnd(const DlgTemplate& t, std::size_t i) {
    const DlgItem& a = t.items[i];
    int end = t.cx;
    for (std::size_t j = 0; j < t.count; ++j) {
        const DlgItem& b = t.items[j];
        if (j == i) continue;
        if (b.kind == DlgKind::GroupBox) {
            if (Around(b, a)) end = std::min(end, b.x + b.cx - kGroupBoxInset);
        } else if (b.x > a.x && SideBySide(a, b)) {
            const int right = a.x + a.cx;
            end = std::min(end, MayGrowBothSides(b) && b.x > right ? (right + b.x) / 2 : b.x);
        }
    }
    return std::max(end, a.x + a.cx);
}

int CaptionRoomStart(const DlgTemplate& t, std::size_t i) {
    const DlgItem& a = t.items[i];
    int start = 0;
    for (std::size_t j = 0; j < t.count; ++j) {
        const DlgItem& b = t.items[j];
        if (j == i) continue;
        if (Around(b, a)) {
            start = std::max(start, b.x + kGroupBoxInset);
        } else if (b.x < a.x && SideBySide(a, b)) {
            const int end = b.x + b.cx;
            const bool grows = b.kind != DlgKind::GroupBox && b.kind != DlgKind::Edit &&
                               b.kind != DlgKind::Frame && b.kind != DlgKind::Trackbar;
            start = std::max(start, grows && end < a.x ? (end + a.x + 1) / 2 : end);
        }
    }
    return std::min(start, a.x);
}

int WidenedUnitX16(const std::vector<DialogCaption>& captions, int unitX16) {
    // A sixteenth of a pixel at a time: the least unit that makes room.
    const auto allFit = [&captions](int unit) {
        return std::all_of(captions.begin(), captions.end(),
                           [unit](const DialogCaption& c) { return CaptionFits(c, unit); });
    };
    for (const int limit = 4 * unitX16; !allFit(unitX16) && unitX16 < limit;)
        ++unitX16;
    return unitX16;
}

int CompressedUnitY16(int naturalY16, int templateCy, int room) {
    if (templateCy <= 0 || room <= 0 || DialogUnitsToPixelsY(templateCy, naturalY16) <= room)
        return naturalY16;
    return std::max(naturalY16 * 3 / 4, room * 128 / templateCy);
}
