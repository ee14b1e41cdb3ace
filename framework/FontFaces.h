#pragma once
// Which installed face stands for a list of wanted font families.

#include <QString>
#include <QStringList>

// The first family of `wanted` that is installed, or an empty string where
// none is. Where that family is installed from several files (an OpenType
// and a Type 1 release of the same face, say), Qt lists it once per foundry
// and would take whichever it found first; the name returned then is the
// variant the system's font configuration prefers, as every other program on
// the desktop gets it.
QString FirstInstalledFace(const QStringList& wanted);
