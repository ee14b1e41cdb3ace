#pragma once
// Which installed faces stand for a list of wanted font families.

#include <QStringList>

// The families of `wanted` that are installed, in order. Where one family is
// installed from several files (an OpenType and a Type 1 release of the same
// face, say), Qt lists it once per foundry and would take whichever it found
// first; the name returned then is the variant the system's font
// configuration prefers, as every other program on the desktop gets it.
QStringList InstalledFaces(const QStringList& wanted);
