#pragma once
// A dialog template as data: what a Windows .rc DIALOGEX block says, in a form
// that CDialog turns into Qt widgets. Rectangles are in dialog units, which
// CDialog maps to pixels through the dialog font's metrics.

#include <cstddef>

enum class DlgKind {
    Static,    // left-aligned, word-wrapping label
    GroupBox,  // a frame with a caption, drawn behind the controls it frames
    Frame,     // white, sunken frame with border and static edge
    Icon,      // static icon; the caption names nothing, the icon is the dialog's
    Edit,      // single-line edit with border and automatic horizontal scrolling
    PushButton,
    CheckBox,       // automatic two-state check box
    PushLikeCheck,  // automatic check box drawn as a push button that stays down
    Radio,          // automatic radio button
    Trackbar,       // horizontal trackbar, ticks on top, automatic ticks
};

// Style bits beyond what the kind implies.
enum DlgStyle : unsigned {
    DS_NONE = 0,
    DS_GROUP = 1u << 0,       // first control of a radio group
    DS_TABSTOP = 1u << 1,     // reached with Tab
    DS_STATICEDGE = 1u << 2,  // extra sunken edge (WS_EX_STATICEDGE)
    DS_SUNKEN = 1u << 3,      // sunken edge (trackbar)
    DS_SELRANGE = 1u << 4,    // trackbar shows a selection range
};

struct DlgItem {
    int id;  // control ID; -1 for controls that no code addresses
    DlgKind kind;
    const char* caption;  // nullptr or "" for none
    int x, y, cx, cy;     // dialog units
    unsigned style;       // DlgStyle bits
    // What a screen reader speaks for the control where the caption is missing
    // or says too little ("DDS frequency in Hz"); nullptr to use the caption.
    const char* description = nullptr;
};

// Radio groups: every radio button belongs to the group opened by the nearest
// radio before it (in template order) that carries DS_GROUP. The template
// order is also the tab order and the z-order.
struct DlgTemplate {
    int id;
    const char* title;
    const char* fontFace;
    int fontPointSize;
    int cx, cy;  // client size in dialog units
    const DlgItem* items;
    std::size_t count;
};
