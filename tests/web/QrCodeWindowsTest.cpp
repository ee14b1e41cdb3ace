// The Windows build draws no QR code (its Qt comes without libqrencode):
// the link box says so where the code would be, and the link is still there
// to copy (WebLinkBoxTest.cpp).

#include "dialog/QrCode.h"
#include "dialog/WebLinkBox.h"

#include <QLabel>
#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(QrCode, NoneInThisBuildAndTheBoxSaysSo) {
    const QString link = QStringLiteral("http://192.168.100.200:8742/?key=0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(QrCodeImage(link).isNull());
    CWebLinkBox box;
    box.SetLink(link);
    bool said = false;
    for (const QLabel* label : box.findChildren<QLabel*>())
        if (label->accessibleName() == QStringLiteral("QR code of the link")) {
            EXPECT_TRUE(label->pixmap().isNull());
            said = label->text() == QStringLiteral("No QR code in this build: copy the link.");
        }
    EXPECT_TRUE(said);
}

}  // namespace
