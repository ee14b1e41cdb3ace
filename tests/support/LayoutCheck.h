#pragma once
// Whether a dialog's layout can be read, in the font it was given.

#include <QStringList>

class QWidget;

// What keeps the dialog's controls from being read, one line a fault: a
// caption wider (or taller) than its control draws it, in the face at the
// size the screen draws it, an icon cut, a control reaching
// outside the dialog, two controls that overlap. A group box lies around
// controls by design and counts only for its title. Empty: nothing.
QStringList LayoutFaults(const QWidget& dialog);
