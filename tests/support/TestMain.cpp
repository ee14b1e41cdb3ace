// Test main: brings up a QApplication named like the program, so message-box
// captions and settings paths are those users see.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();  // test discovery needs no display
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vfocontrol"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZORVAN_DDS"));
    return RUN_ALL_TESTS();
}
