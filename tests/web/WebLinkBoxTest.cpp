// The link box the window opens from the web page's row: the link to read
// and copy, on both platforms. The QR code beside it is platform's: read back
// by a real decoder on Unix (QrCodeUnixTest.cpp), absent on Windows
// (QrCodeWindowsTest.cpp).

#include "dialog/WebLinkBox.h"
#include "tests/support/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPushButton* Button(const CWebLinkBox& box, const char* caption) {
    for (QPushButton* button : box.findChildren<QPushButton*>())
        if (button->text() == QLatin1String(caption)) return button;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

TEST(WebLinkBox, ShowsAndCopiesTheLinkItWasGiven) {
    const QString link = QStringLiteral("http://[2001:db8::20]:8742/?key=00112233445566778899aabbccddeeff");
    CWebLinkBox box;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    box.SetLink(link);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.findChild<QLineEdit*>()->text(), link);
    EXPECT_TRUE(box.findChild<QLineEdit*>()->isReadOnly());
    QPushButton* copy = Button(box, "Copy link");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isEnabled());
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return QGuiApplication::clipboard()->text() == link; }))
        << QGuiApplication::clipboard()->text().toStdString();

    // Nothing served: nothing to copy, and the box says so where the code was.
    box.SetLink(QString());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(box.findChild<QLineEdit*>()->text(), QString());
    box.CopyLink();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);  // left as it was
    bool said = false;
    for (const QLabel* label : box.findChildren<QLabel*>())
        said = said || label->text() == QStringLiteral("The page is not served.");
    EXPECT_TRUE(said);
}

}  // namespace
