#pragma once
// Where the web page is served unless told otherwise, in Qt Core terms, so
// that the command line can name the defaults without the network library.

#include <QtGlobal>

// No common ham program uses it (rigctld 4532, rotctld 4533, gqrx 7356,
// fldigi 7362, flrig 12345, WSJT-X 2237, N1MM 12060, OpenWebRX and KiwiSDR
// 8073), nor the usual web ports (80, 8000, 8080, 8888).
constexpr quint16 kWebDefaultPort = 8742;
constexpr char kWebDefaultAddress[] = "127.0.0.1";  // loopback: only this computer's browsers
