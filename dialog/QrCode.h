#pragma once
// A QR code of a text, for a phone's camera to read (the web page's link).
// One file per platform: QrCodeUnix.cpp draws it with Debian's libqrencode;
// the Windows build has no encoder (QrCodeWindows.cpp), and there the link
// is only copied.

#include <QImage>

class QString;

// The symbol of text (as UTF-8, error correction level M): one pixel a
// module, black on white, inside the quiet zone of four modules a reader
// needs. A null image where this build has no encoder or the text does not
// fit a symbol.
QImage QrCodeImage(const QString& text);
