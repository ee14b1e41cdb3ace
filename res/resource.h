#pragma once
// Resource and control identifiers of the VFO control panel.

// Dialog template and icon
constexpr int IDD_VFOCONTROL_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;

// The framework's commands IDOK ("Exit"; Enter outside a push button),
// IDCANCEL ("Cancel", Esc, the close box) and IDC_STATIC come with it.
#include "framework/Afx.h"

// Frequency read-out and manual tuning
constexpr int IDC_SLIDER = 1000;
constexpr int IDC_FREQUENCY = 1001;
constexpr int IDC_CONFIRM_FREQUENCY = 1002;  // a command no control carries
constexpr int IDC_STEP_1KHZ = 1003;
constexpr int IDC_STEP_500HZ = 1004;
constexpr int IDC_STEP_100HZ = 1005;
constexpr int IDC_STEP_1HZ = 1006;
constexpr int IDC_STEP_25KHZ = 1007;
constexpr int IDC_FREQUENCY_OK = 1012;

// Serial port
constexpr int IDC_COM1 = 1008;
constexpr int IDC_COM2 = 1009;
constexpr int IDC_COM3 = 1010;
constexpr int IDC_COM4 = 1011;

// Fixed frequencies and scanning: memory n uses base + (n - 1)
constexpr int IDC_FIXED_FREQU1 = 1022;  // .. 1031
constexpr int IDC_SCAN1 = 1032;         // .. 1041
constexpr int IDC_SCAN_SELECTION = 1046;
constexpr int IDC_RECALL1 = 1047;  // .. 1056
constexpr int IDC_SPEED = 1058;

// Band table: write button, correction edit and subtract check box of each band
constexpr int IDC_WRITE_A = 1096, IDC_CORR_A = 1094, IDC_SUB_A = 1095;
constexpr int IDC_WRITE_B = 1073, IDC_CORR_B = 1059, IDC_SUB_B = 1066;
constexpr int IDC_WRITE_C = 1074, IDC_CORR_C = 1060, IDC_SUB_C = 1067;
constexpr int IDC_WRITE_D = 1091, IDC_CORR_D = 1092, IDC_SUB_D = 1093;
constexpr int IDC_WRITE_E = 1075, IDC_CORR_E = 1061, IDC_SUB_E = 1068;
constexpr int IDC_WRITE_F = 1088, IDC_CORR_F = 1089, IDC_SUB_F = 1090;
constexpr int IDC_WRITE_G = 1076, IDC_CORR_G = 1062, IDC_SUB_G = 1069;
constexpr int IDC_WRITE_H = 1086, IDC_CORR_H = 1085, IDC_SUB_H = 1087;
constexpr int IDC_WRITE_I = 1077, IDC_CORR_I = 1063, IDC_SUB_I = 1070;
constexpr int IDC_WRITE_J = 1078, IDC_CORR_J = 1064, IDC_SUB_J = 1071;
constexpr int IDC_WRITE_K = 1079, IDC_CORR_K = 1065, IDC_SUB_K = 1072;

// Tuning limits
constexpr int IDC_MIN_FREQ = 1081;
constexpr int IDC_MAX_FREQ = 1082;
constexpr int IDC_SEND_MIN = 1083;
constexpr int IDC_SEND_MAX = 1084;

// Options and configuration
constexpr int IDC_PTT_GND = 1097;
constexpr int IDC_SEND_CONFIG = 1098;
constexpr int IDC_MODE_DDS_TRX = 1116;
constexpr int IDC_MODE_TWO_VFO = 1117;
constexpr int IDC_MODE_TRX_SPLIT = 1118;
constexpr int IDC_CLOCK_TRIM = 1106;
constexpr int IDC_SEND_CLOCK_TRIM = 1107;

// Band selection
constexpr int IDC_BAND = 1100;
constexpr int IDC_BAND_DOWN = 1104;
constexpr int IDC_BAND_UP = 1105;

// EEPROM data input and output
constexpr int IDC_STORE_FILE = 1108;
constexpr int IDC_READ_FILE = 1109;
constexpr int IDC_READ_VFO = 1110;

// Correction-value calculator
constexpr int IDC_VFO_INVERS = 1111;
constexpr int IDC_CALCULATE = 1112;
constexpr int IDC_VFO_7MHZ = 1113;
