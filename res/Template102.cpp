// Template 102, one control a line. The order is the tab order and the z-order, so:
//  - "Exit" comes first: the focus starts on it, as on the original;
//  - a group box precedes the controls it frames, which then lie on top of it;
//  - each radio group is contiguous and opens with its DS_GROUP radio, because a
//    radio belongs to the group of the nearest DS_GROUP radio before it.
// Captions are the .rc texts, odd blanks included; descriptions name what an
// uncaptioned or tersely captioned control is for, for screen readers.

#include "res/Template102.h"

#include "res/resource.h"

#include <iterator>

namespace {

constexpr DlgKind Static = DlgKind::Static;
constexpr DlgKind Group = DlgKind::GroupBox;
constexpr DlgKind Frame = DlgKind::Frame;
constexpr DlgKind Icon = DlgKind::Icon;
constexpr DlgKind Edit = DlgKind::Edit;
constexpr DlgKind Button = DlgKind::PushButton;
constexpr DlgKind Check = DlgKind::CheckBox;
constexpr DlgKind PushCheck = DlgKind::PushLikeCheck;
constexpr DlgKind Radio = DlgKind::Radio;
constexpr DlgKind Trackbar = DlgKind::Trackbar;

constexpr unsigned NONE = DS_NONE;
constexpr unsigned TAB = DS_TABSTOP;
constexpr unsigned GROUP = DS_GROUP;

// clang-format off
constexpr DlgItem kItems[] = {
    // id                      kind       caption                                           x    y    cx   cy  style                   description
    // Bottom row: the two framework buttons lead the tab order.
    {IDOK,                     Button,    "Exit",                                           135, 287, 50,  14, TAB},
    {IDCANCEL,                 Button,    "Cancel",                                         75,  287, 50,  14, TAB},
    {IDC_STATIC,               Icon,      nullptr,                                          15,  295, 18,  20, NONE,                   "VFO control icon"},

    // Frequency read-out: ShowFrequency draws into this frame
    {IDC_STATIC,               Frame,     nullptr,                                          13,  4,   223, 34, DS_STATICEDGE,          "Frequency read-out"},
    {IDC_STATIC,               Static,    "TRUE FREQUENCY OF DDS ONLY SHOWN WHEN BAND = 0", 20,  44,  216, 8,  NONE},

    // Fixed frequencies and scanning
    {IDC_STATIC,               Group,     "Fixed Frequencies + Scanning",                   15,  60,  185, 124, NONE},
    {IDC_SCAN_SELECTION,       PushCheck, "Scan Selection",                                 35,  75,  60,  15, TAB},
    {IDC_STATIC,               Static,    "Speed (ms): 100 < 10 000",                       110, 73,  44,  16, NONE},
    {IDC_SPEED,                Edit,      nullptr,                                          155, 75,  34,  14, TAB,                    "Scan speed in milliseconds"},
    {IDC_STATIC,               Static,    "Enter DDS frequency in Hertz",                   64,  92,  95,  8,  NONE},
    {IDC_RECALL1 + 0,          Radio,     nullptr,                                          25,  107, 10,  8,  GROUP,                  "Recall fixed frequency 1"},
    {IDC_RECALL1 + 1,          Radio,     nullptr,                                          25,  120, 10,  8,  NONE,                   "Recall fixed frequency 2"},
    {IDC_RECALL1 + 2,          Radio,     nullptr,                                          25,  134, 10,  8,  NONE,                   "Recall fixed frequency 3"},
    {IDC_RECALL1 + 3,          Radio,     nullptr,                                          25,  148, 10,  8,  NONE,                   "Recall fixed frequency 4"},
    {IDC_RECALL1 + 4,          Radio,     nullptr,                                          25,  161, 10,  8,  NONE,                   "Recall fixed frequency 5"},
    {IDC_RECALL1 + 5,          Radio,     nullptr,                                          120, 105, 10,  8,  NONE,                   "Recall fixed frequency 6"},
    {IDC_RECALL1 + 6,          Radio,     nullptr,                                          120, 119, 10,  10, NONE,                   "Recall fixed frequency 7"},
    {IDC_RECALL1 + 7,          Radio,     nullptr,                                          120, 134, 10,  8,  NONE,                   "Recall fixed frequency 8"},
    {IDC_RECALL1 + 8,          Radio,     nullptr,                                          120, 149, 10,  8,  NONE,                   "Recall fixed frequency 9"},
    {IDC_RECALL1 + 9,          Radio,     nullptr,                                          120, 162, 10,  8,  NONE,                   "Recall fixed frequency 10"},
    // One row a memory: Tab walks frequency, scan flag, next frequency.
    {IDC_FIXED_FREQU1 + 0,     Edit,      nullptr,                                          41,  102, 40,  14, TAB,                    "Fixed frequency 1 in Hz"},
    {IDC_SCAN1 + 0,            Check,     nullptr,                                          85,  104, 10,  10, TAB,                    "Scan fixed frequency 1"},
    {IDC_FIXED_FREQU1 + 1,     Edit,      nullptr,                                          41,  116, 40,  14, TAB,                    "Fixed frequency 2 in Hz"},
    {IDC_SCAN1 + 1,            Check,     nullptr,                                          85,  118, 11,  10, TAB,                    "Scan fixed frequency 2"},
    {IDC_FIXED_FREQU1 + 2,     Edit,      nullptr,                                          41,  130, 40,  14, TAB,                    "Fixed frequency 3 in Hz"},
    {IDC_SCAN1 + 2,            Check,     nullptr,                                          85,  132, 10,  10, TAB,                    "Scan fixed frequency 3"},
    {IDC_FIXED_FREQU1 + 3,     Edit,      nullptr,                                          41,  144, 40,  14, TAB,                    "Fixed frequency 4 in Hz"},
    {IDC_SCAN1 + 3,            Check,     nullptr,                                          85,  147, 11,  10, TAB,                    "Scan fixed frequency 4"},
    {IDC_FIXED_FREQU1 + 4,     Edit,      nullptr,                                          41,  158, 40,  14, TAB,                    "Fixed frequency 5 in Hz"},
    {IDC_SCAN1 + 4,            Check,     nullptr,                                          85,  161, 11,  10, TAB,                    "Scan fixed frequency 5"},
    {IDC_FIXED_FREQU1 + 5,     Edit,      nullptr,                                          136, 103, 40,  14, TAB,                    "Fixed frequency 6 in Hz"},
    {IDC_SCAN1 + 5,            Check,     nullptr,                                          180, 104, 11,  10, TAB,                    "Scan fixed frequency 6"},
    {IDC_FIXED_FREQU1 + 6,     Edit,      nullptr,                                          136, 117, 40,  14, TAB,                    "Fixed frequency 7 in Hz"},
    {IDC_SCAN1 + 6,            Check,     nullptr,                                          180, 119, 11,  10, TAB,                    "Scan fixed frequency 7"},
    {IDC_FIXED_FREQU1 + 7,     Edit,      nullptr,                                          136, 131, 40,  14, TAB,                    "Fixed frequency 8 in Hz"},
    {IDC_SCAN1 + 7,            Check,     nullptr,                                          180, 134, 11,  10, TAB,                    "Scan fixed frequency 8"},
    {IDC_FIXED_FREQU1 + 8,     Edit,      nullptr,                                          136, 145, 40,  14, TAB,                    "Fixed frequency 9 in Hz"},
    {IDC_SCAN1 + 8,            Check,     nullptr,                                          180, 147, 11,  10, TAB,                    "Scan fixed frequency 9"},
    {IDC_FIXED_FREQU1 + 9,     Edit,      nullptr,                                          136, 159, 40,  14, TAB,                    "Fixed frequency 10 in Hz"},
    {IDC_SCAN1 + 9,            Check,     nullptr,                                          180, 161, 15,  10, TAB,                    "Scan fixed frequency 10"},

    // Manual tuning. Edit 1001 is no tab stop: its value is applied on focus loss.
    {IDC_STATIC,               Static,    "ENTRY / DISPLAY of DDS true frequency:",         18,  192, 138, 8,  NONE},
    {IDC_FREQUENCY,            Edit,      nullptr,                                          160, 189, 40,  14, NONE,                   "DDS frequency in Hz"},
    {IDC_STATIC,               Static,    "Hz",                                             208, 192, 10,  8,  NONE},
    {IDC_FREQUENCY_OK,         Button,    "OK",                                             224, 192, 22,  10, TAB,                    "Apply DDS frequency"},
    {IDC_SLIDER,               Trackbar,  nullptr,                                          15,  210, 254, 31, DS_SUNKEN | DS_SELRANGE, "Tuning slider"},
    {IDC_STATIC,               Static,    "Frequency Tuning",                               127, 243, 60,  13, NONE},
    {IDC_STATIC,               Group,     "Set Tuning Stepsize",                            16,  252, 252, 30, NONE},
    {IDC_STEP_25KHZ,           Radio,     "25 kHz",                                         35,  264, 39,  10, GROUP},
    {IDC_STEP_1KHZ,            Radio,     "1 kHz",                                          81,  264, 39,  10, NONE},
    {IDC_STEP_500HZ,           Radio,     "500 Hz",                                         131, 264, 35,  10, NONE},
    {IDC_STEP_100HZ,           Radio,     "100 Hz",                                         177, 263, 39,  10, NONE},
    {IDC_STEP_1HZ,             Radio,     "1 Hz",                                           229, 264, 31,  10, NONE},

    // Band and COM port
    {IDC_STATIC,               Static,    "BAND:",                                          212, 66,  27,  8,  NONE},
    {IDC_BAND,                 Edit,      nullptr,                                          239, 64,  19,  12, TAB | DS_STATICEDGE,    "Band letter"},
    {IDC_BAND_DOWN,            Button,    "DOWN",                                           208, 79,  30,  14, TAB,                    "Previous band"},
    {IDC_BAND_UP,              Button,    "UP",                                             238, 79,  30,  14, TAB,                    "Next band"},
    {IDC_STATIC,               Static,    "BAND A...K >",                                   216, 96,  44,  8,  NONE},
    {IDC_STATIC,               Group,     "Select COM Port",                                208, 112, 64,  72, NONE},
    {IDC_COM1,                 Radio,     "COM1",                                           218, 129, 36,  10, GROUP},
    {IDC_COM2,                 Radio,     "COM2",                                           218, 141, 36,  10, NONE},
    {IDC_COM3,                 Radio,     "COM3",                                           218, 153, 36,  10, NONE},
    {IDC_COM4,                 Radio,     "COM4",                                           218, 166, 36,  10, NONE},

    // Right half: EEPROM programming. Its group box frames all that follows.
    {IDC_STATIC,               Group,     "EEPROM LOADING FUNCTIONS",                       284, 5,   232, 310, NONE},
    {IDC_STATIC,               Static,    "CORRECTION VALUES A->K",                         298, 20,  110, 8,  NONE},
    {IDC_STATIC,               Static,    "Write to EEPROM",                                291, 32,  60,  8,  NONE},
    {IDC_STATIC,               Static,    "Subtract",                                       379, 32,  28,  8,  NONE},
    // One row a band, A to K top to bottom: write button, correction, subtract flag.
    {IDC_WRITE_A,              Button,    "A:160m-Band",                                    296, 44,  50,  14, TAB,                    "Write band A to EEPROM"},
    {IDC_CORR_A,               Edit,      nullptr,                                          352, 44,  40,  14, TAB,                    "Correction value band A in Hz"},
    {IDC_SUB_A,                Check,     nullptr,                                          397, 47,  10,  10, TAB,                    "Subtract correction, band A"},
    {IDC_WRITE_B,              Button,    "B: 80m-Band",                                    296, 60,  50,  14, TAB,                    "Write band B to EEPROM"},
    {IDC_CORR_B,               Edit,      nullptr,                                          352, 60,  40,  14, TAB,                    "Correction value band B in Hz"},
    {IDC_SUB_B,                Check,     nullptr,                                          397, 64,  12,  10, TAB,                    "Subtract correction, band B"},
    {IDC_WRITE_C,              Button,    "C: 40m-Band",                                    296, 76,  50,  14, TAB,                    "Write band C to EEPROM"},
    {IDC_CORR_C,               Edit,      nullptr,                                          352, 76,  40,  14, TAB,                    "Correction value band C in Hz"},
    {IDC_SUB_C,                Check,     nullptr,                                          397, 80,  11,  10, TAB,                    "Subtract correction, band C"},
    {IDC_WRITE_D,              Button,    "D: 30m-Band",                                    296, 92,  50,  14, TAB,                    "Write band D to EEPROM"},
    {IDC_CORR_D,               Edit,      nullptr,                                          352, 92,  40,  14, TAB,                    "Correction value band D in Hz"},
    {IDC_SUB_D,                Check,     nullptr,                                          397, 96,  10,  10, TAB,                    "Subtract correction, band D"},
    {IDC_WRITE_E,              Button,    "E: 20m-Band",                                    296, 108, 50,  14, TAB,                    "Write band E to EEPROM"},
    {IDC_CORR_E,               Edit,      nullptr,                                          352, 108, 40,  14, TAB,                    "Correction value band E in Hz"},
    {IDC_SUB_E,                Check,     nullptr,                                          397, 111, 10,  10, TAB,                    "Subtract correction, band E"},
    {IDC_WRITE_F,              Button,    "F: 17m-Band",                                    295, 125, 50,  14, TAB,                    "Write band F to EEPROM"},
    {IDC_CORR_F,               Edit,      nullptr,                                          352, 124, 40,  14, TAB,                    "Correction value band F in Hz"},
    {IDC_SUB_F,                Check,     nullptr,                                          397, 126, 10,  10, TAB,                    "Subtract correction, band F"},
    {IDC_WRITE_G,              Button,    "G: 15m-Band",                                    295, 141, 50,  14, TAB,                    "Write band G to EEPROM"},
    {IDC_CORR_G,               Edit,      nullptr,                                          352, 140, 40,  14, TAB,                    "Correction value band G in Hz"},
    {IDC_SUB_G,                Check,     nullptr,                                          397, 143, 10,  10, TAB,                    "Subtract correction, band G"},
    {IDC_WRITE_H,              Button,    "H: 12m-Band",                                    296, 156, 50,  14, TAB,                    "Write band H to EEPROM"},
    {IDC_CORR_H,               Edit,      nullptr,                                          352, 156, 40,  14, TAB,                    "Correction value band H in Hz"},
    {IDC_SUB_H,                Check,     nullptr,                                          397, 159, 10,  10, TAB,                    "Subtract correction, band H"},
    {IDC_WRITE_I,              Button,    "I:10m-Band A",                                   296, 172, 50,  14, TAB,                    "Write band I to EEPROM"},
    {IDC_CORR_I,               Edit,      nullptr,                                          352, 172, 40,  14, TAB,                    "Correction value band I in Hz"},
    {IDC_SUB_I,                Check,     nullptr,                                          397, 175, 14,  10, TAB,                    "Subtract correction, band I"},
    {IDC_WRITE_J,              Button,    "J:10m-Band B",                                   296, 188, 50,  14, TAB,                    "Write band J to EEPROM"},
    {IDC_CORR_J,               Edit,      nullptr,                                          352, 188, 40,  14, TAB,                    "Correction value band J in Hz"},
    {IDC_SUB_J,                Check,     nullptr,                                          397, 190, 13,  10, TAB,                    "Subtract correction, band J"},
    {IDC_WRITE_K,              Button,    "K:10m-Band C",                                   296, 204, 50,  14, TAB,                    "Write band K to EEPROM"},
    {IDC_CORR_K,               Edit,      nullptr,                                          352, 204, 40,  14, TAB,                    "Correction value band K in Hz"},
    {IDC_SUB_K,                Check,     nullptr,                                          397, 206, 12,  10, TAB,                    "Subtract correction, band K"},
    // Latin-1, as every caption: octal 261 (0xB1) is the plus-minus sign.
    {IDC_STATIC,               Static,    "Correction-Value   \26140 000 000",              292, 220, 111, 10, NONE},

    // Tuning limits
    {IDC_STATIC,               Static,    "Minimum Frequency:",                             292, 240, 85,  10, NONE},
    {IDC_MIN_FREQ,             Edit,      nullptr,                                          297, 250, 40,  14, TAB,                    "Minimum frequency in Hz"},
    {IDC_STATIC,               Static,    "Hz",                                             342, 250, 9,   8,  NONE},
    {IDC_SEND_MIN,             Button,    "<-- Send Min.",                                  362, 250, 50,  14, TAB,                    "Send minimum frequency"},
    {IDC_STATIC,               Static,    "Maximum Frequency:",                             293, 270, 75,  10, NONE},
    {IDC_MAX_FREQ,             Edit,      nullptr,                                          298, 280, 40,  12, TAB,                    "Maximum frequency in Hz"},
    {IDC_STATIC,               Static,    "Hz",                                             343, 281, 9,   8,  NONE},
    {IDC_SEND_MAX,             Button,    "<-- Send Max.",                                  363, 280, 50,  14, TAB,                    "Send maximum frequency"},
    {IDC_STATIC,               Static,    "( Max / min for manual tuning )",                295, 300, 115, 8,  NONE},

    // DDS clock fine tuning
    {IDC_STATIC,               Group,     "DDS-Clock Fine Tuning",                          416, 14,  92,  38, NONE},
    {IDC_CLOCK_TRIM,           Edit,      nullptr,                                          425, 25,  20,  14, TAB,                    "DDS clock fine tuning, 0 to 255"},
    {IDC_SEND_CLOCK_TRIM,      Button,    "<-- Send",                                       450, 25,  35,  14, TAB,                    "Send DDS clock fine tuning"},
    {IDC_STATIC,               Static,    "Range: 0 ... 255",                               428, 41,  56,  8,  NONE},

    // VFO and split configuration
    {IDC_STATIC,               Group,     "VFO + SPLIT-Configuration",                      412, 61,  96,  81, NONE},
    {IDC_MODE_DDS_TRX,         Radio,     "DDS + TRX VFO",                                  420, 72,  70,  10, GROUP},
    {IDC_MODE_TWO_VFO,         Radio,     "2 VFOs A/B Mode",                                420, 82,  74,  10, NONE},
    {IDC_MODE_TRX_SPLIT,       Radio,     "TRX controlled Split",                           420, 93,  79,  10, NONE},
    {IDC_PTT_GND,              Check,     "PTT => GND",                                     421, 106, 59,  10, TAB},
    {IDC_SEND_CONFIG,          Button,    "Send above Configuration",                       416, 120, 87,  17, TAB},

    // EEPROM data input and output
    {IDC_STATIC,               Group,     "EEPROM Data I/O",                                419, 148, 90,  64, NONE},
    {IDC_READ_VFO,             Button,    "Read from VFO",                                  434, 161, 56,  14, TAB},
    {IDC_READ_FILE,            Button,    "Read from File",                                 434, 177, 55,  14, TAB},
    {IDC_STORE_FILE,           Button,    "Store to File",                                  434, 194, 55,  14, TAB},

    // Correction-value calculator
    {IDC_STATIC,               Group,     "Calculate Corr. Values ",                        429, 223, 80,  84, NONE},
    {IDC_STATIC,               Static,    "Enter VFO@ 7.0 MHz",                             433, 235, 72,  8,  NONE},
    {IDC_VFO_7MHZ,             Edit,      nullptr,                                          436, 248, 43,  14, TAB,                    "VFO frequency at 7.0 MHz in Hz"},
    {IDC_STATIC,               Static,    "Hz",                                             487, 251, 15,  8,  NONE},
    {IDC_VFO_INVERS,           Check,     "VFO invers",                                     440, 271, 51,  10, TAB},
    {IDC_CALCULATE,            Button,    "Calculate",                                      440, 287, 50,  14, TAB,                    "Calculate correction values"},
};
// clang-format on

const DlgTemplate kTemplate{
    IDD_VFOCONTROL_DIALOG,
    "QUERLIN  DDS-VFO Configuration & Control",  // two blanks, as in the .rc
    "MS Sans Serif",
    8,
    522,
    318,
    kItems,
    std::size(kItems),
};

}  // namespace

const DlgTemplate& VfoControlTemplate() {
    return kTemplate;
}
