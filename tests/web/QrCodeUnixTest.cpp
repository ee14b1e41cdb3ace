// The QR code of the web page's link, read back by a real decoder (zbarimg,
// of zbar-tools): the symbol the encoder makes, and the one the link box
// draws on the screen, each say exactly the link.

#include "dialog/QrCode.h"
#include "dialog/WebLinkBox.h"
#include "tests/support/TestSupport.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What zbarimg reads in the picture: the data of its one QR code, or why not.
QString Decoded(const QImage& picture) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!picture.save(file)) return QStringLiteral("(not saved)");
    QProcess zbar;
    zbar.start(QStringLiteral(VFO_ZBARIMG),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("--nodbus"),
                QStringLiteral("-Sdisable"), QStringLiteral("-Sqrcode.enable"), file});
    if (!zbar.waitForFinished(60000)) return QStringLiteral("(zbarimg did not finish)");
    if (zbar.exitCode() != 0)
        return QStringLiteral("(zbarimg %1: %2)")
            .arg(zbar.exitCode())
            .arg(QString::fromLocal8Bit(zbar.readAllStandardError()));
    QString text = QString::fromUtf8(zbar.readAllStandardOutput());
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

const QString kLinks[] = {
    QStringLiteral("http://127.0.0.1:8742/"),
    QStringLiteral("http://192.168.100.200:65535/?key=0123456789abcdef0123456789abcdef"),
    QStringLiteral(
        "http://[2001:db8:85a3:8d3:1319:8a2e:370:7348]:8742/?key=fedcba9876543210fedcba9876543210"),
};

TEST(QrCode, TheSymbolSaysTheLink) {
    for (const QString& link : kLinks) {
        SCOPED_TRACE(link.toStdString());
        const QImage code = QrCodeImage(link);
        ASSERT_FALSE(code.isNull());
        EXPECT_EQ(code.width(), code.height());
        // A white quiet zone all round: four modules of the border are blank.
        for (int i = 0; i < code.width(); ++i)
            for (int edge : {0, 3, code.width() - 4, code.width() - 1}) {
                EXPECT_EQ(code.pixel(i, edge), qRgb(255, 255, 255)) << i << "," << edge;
                EXPECT_EQ(code.pixel(edge, i), qRgb(255, 255, 255)) << edge << "," << i;
            }
        EXPECT_EQ(Decoded(code.scaled(code.size() * 4)).toStdString(), link.toStdString());
    }
    // Longer links take a larger symbol: not cut to fit.
    EXPECT_LT(QrCodeImage(kLinks[0]).width(), QrCodeImage(kLinks[2]).width());
}

TEST(QrCode, TheLinkBoxDrawsTheCodeOfItsLinkAsItIsNow) {
    CWebLinkBox box;
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QLabel* code = nullptr;
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->accessibleName() == QStringLiteral("QR code of the link")) code = label;
    ASSERT_NE(code, nullptr);
    for (const QString& link : {kLinks[1], kLinks[0]}) {
        SCOPED_TRACE(link.toStdString());
        box.SetLink(link);
        ASSERT_FALSE(code->pixmap().isNull());
        // As the screen shows it, the label and all.
        EXPECT_EQ(Decoded(code->grab().toImage()).toStdString(), link.toStdString());
    }
    box.grab().save(TestOutputFolder() + QStringLiteral("/web-link-box.png"));
}

}  // namespace
