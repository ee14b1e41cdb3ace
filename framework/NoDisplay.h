#pragma once
// Qt ends a GUI program that cannot reach a display with a fatal message of
// several lines, an abort and a core dump. While a CNoDisplayGuard lives (the
// construction of the QApplication), what Qt reports is held back; should the
// platform fail to start, the guard prints one line that says which display
// could not be reached and ends the process with status 1. Started well, the
// guard hands what it held to the usual output. It does not second-guess
// QT_QPA_PLATFORM: offscreen or any platform the user names starts as Qt
// starts it.

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

// "<app>: cannot open a display: DISPLAY and WAYLAND_DISPLAY are unset", or
// the values that were set and could not be reached; a platform named in
// QT_QPA_PLATFORM is added in brackets.
QString NoDisplayLine(const QString& appName, const QString& display, const QString& waylandDisplay,
                      const QString& platform);

class CNoDisplayGuard {
public:
    explicit CNoDisplayGuard(QString appName);
    ~CNoDisplayGuard();  // same as Started()
    CNoDisplayGuard(const CNoDisplayGuard&) = delete;
    CNoDisplayGuard& operator=(const CNoDisplayGuard&) = delete;

    // The platform is up: restores the previous message handler and passes
    // on what was held back, in order.
    void Started();

private:
    struct Held {
        QtMsgType type;
        std::string file, function, category;
        int line;
        QString text;
    };
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QString m_appName;
    std::vector<Held> m_held;
    QtMessageHandler m_previous = nullptr;
    bool m_active = false;
};
