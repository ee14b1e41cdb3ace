#include "framework/QuitRequests.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QtGlobal>

#include <utility>

#include <windows.h>

namespace {

// WM_QUERYENDSESSION only asks whether the session may end, and another
// program may still refuse: Qt answers yes. WM_ENDSESSION with wParam TRUE
// says it ends; each of the program's top-level windows gets it, Qt's hidden
// ones too, and the process is ended once it has been answered.
class SessionEndFilter : public QAbstractNativeEventFilter {
public:
    explicit SessionEndFilter(std::function<void()> onQuit) : m_onQuit(std::move(onQuit)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override {
        Q_UNUSED(eventType);
        Q_UNUSED(result);
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_ENDSESSION && msg->wParam != FALSE && !m_told) {
            m_told = true;
            m_onQuit();
        }
        return false;  // Qt's own handling follows
    }

private:
    std::function<void()> m_onQuit;
    bool m_told = false;
};

}  // namespace

struct QuitRequests::Platform {
    explicit Platform(std::function<void()> onQuit) : filter(std::move(onQuit)) {
        QCoreApplication::instance()->installNativeEventFilter(&filter);
    }
    ~Platform() {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(&filter);
    }
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    SessionEndFilter filter;
};

QuitRequests::QuitRequests(std::function<void()> onQuit)
    : m_platform(std::make_unique<Platform>(std::move(onQuit))) {}

QuitRequests::~QuitRequests() = default;
