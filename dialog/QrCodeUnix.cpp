#include "dialog/QrCode.h"

#include <QString>

#include <qrencode.h>

#include <memory>

namespace {

constexpr int kQuietZone = 4;  // modules of white around the symbol

struct FreeCode {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QImage QrCodeImage(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Version 0: the smallest symbol the text fits; case kept, as a key is.
    const std::unique_ptr<QRcode, FreeCode> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code || code->width <= 0) return {};
    const int side = code->width + 2 * kQuietZone;
    QImage image(side, side, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    image.fill(0);
    // Bit 0 of each module's byte says whether it is dark.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1U) image.setPixel(x + kQuietZone, y + kQuietZone, 1);
    return image;
}
