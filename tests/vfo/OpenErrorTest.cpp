// What the user reads when the port cannot be opened: the device, the
// system's reason and the remedy, as sentences with one full stop each,
// whatever the system's text brings of its own (Windows ends its texts with
// one, Linux does not).

#include "tests/support/TestSupport.h"
#include "vfo/DeviceIdentity.h"
#include "vfo/VfoLink.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(AsSentence, EndsInOneFullStopOrTheMarkTheTextHas) {
    const struct {
        const char* text;
        const char* sentence;
    } cases[] = {
        {"No such file or directory", "No such file or directory."},  // Linux's strerror
        {"File not found.", "File not found."},                       // Windows' own text
        {"Access is denied.\r\n", "Access is denied."},               // as FormatMessage gives it
        {"  cannot be opened  ", "cannot be opened."},
        {"Is it plugged in?", "Is it plugged in?"},
        {"Gone!", "Gone!"},
        {"It went away\u2026", "It went away\u2026"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AsSentence(QString::fromUtf8(c.text)), QString::fromUtf8(c.sentence)) << c.text;
}

// A COM port that names no device: on Linux a path that is not there, on
// Windows a port number no adapter has. The system's own text, which ends in
// a full stop on Windows, is followed by exactly one before the remedy.
TEST(OpenError, AMissingPortIsToldInSentencesWithOneFullStopEach) {
    SettingsSandbox sandbox;
#ifdef Q_OS_WIN
    const QString missing = QStringLiteral("COM219");
#else
    const QString missing = sandbox.folder() + QStringLiteral("/no-such-adapter");
#endif
    SetPortDevice(QStringLiteral("COM1"), missing);
    VfoLink link;
    LinkMessageRecorder messages{link};
    EXPECT_FALSE(link.Open(QStringLiteral("COM1")));

    ASSERT_EQ(messages.texts, QStringList{QString::fromLatin1(kMsgComOpenError)});
    const QString detail = messages.details.value(0);
    EXPECT_TRUE(detail.startsWith(missing + QStringLiteral(": "))) << detail.toStdString();
    EXPECT_TRUE(
        detail.endsWith(QStringLiteral(". Check the cable or USB adapter, or assign the right device "
                                       "to this COM port.")))
        << detail.toStdString();
    EXPECT_FALSE(detail.contains(QRegularExpression(QStringLiteral("[.!?]\\s*\\."))))
        << "two marks in a row: " << detail.toStdString();
}

}  // namespace
