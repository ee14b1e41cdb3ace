#include "dialog/QrCode.h"

#include <QString>

// Windows' Qt comes without libqrencode: no symbol, the link is copied instead.
QImage QrCodeImage(const QString& /*text*/) {
    return {};
}
