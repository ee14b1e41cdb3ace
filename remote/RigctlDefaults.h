#pragma once
// Where rig control listens unless told otherwise, in Qt Core terms, so that
// the command line can name the defaults without the network library.

#include <QtGlobal>

constexpr char kRigctlDefaultAddress[] = "127.0.0.1";  // loopback: nobody else can tune the VFO
constexpr quint16 kRigctlDefaultPort = 4532;           // rigctld's own
