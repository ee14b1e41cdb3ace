#include "framework/CaretBlink.h"

#include <QApplication>
#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QTimerEvent>

namespace {

class CaretBlinkTimeout : public QObject {
public:
    explicit CaretBlinkTimeout(int timeoutMs) : QObject(qApp), m_timeoutMs(timeoutMs) {
        qApp->installEventFilter(this);
        NoteInput();
    }

    void SetTimeout(int timeoutMs) {
        m_timeoutMs = timeoutMs;
        NoteInput();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::MouseButtonPress:
            case QEvent::Wheel:
            case QEvent::FocusIn:
            case QEvent::InputMethod:
                NoteInput();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != m_timer.timerId()) return QObject::timerEvent(event);
        m_timer.stop();
        // Input since the timer was started moved the deadline on.
        if (!m_quietUntil.hasExpired()) {
            m_timer.start(static_cast<int>(m_quietUntil.remainingTime()), this);
            return;
        }
        if (QApplication::cursorFlashTime() > 0) {
            m_flashTime = QApplication::cursorFlashTime();
            QApplication::setCursorFlashTime(0);  // the caret shows steadily
        }
    }

private:
    // Cheap enough for every key: the timer is only started when it is not
    // running; when it fires early it looks at the deadline again.
    void NoteInput() {
        m_quietUntil.setRemainingTime(m_timeoutMs);
        if (m_flashTime > 0) {
            QApplication::setCursorFlashTime(m_flashTime);
            m_flashTime = 0;
        }
        if (!m_timer.isActive()) m_timer.start(m_timeoutMs, this);
    }

    int m_timeoutMs;
    int m_flashTime = 0;  // the period to restore; 0 while the caret blinks
    QDeadlineTimer m_quietUntil;
    QBasicTimer m_timer;
};

QPointer<CaretBlinkTimeout> g_timeout;

}  // namespace

void StopCaretBlinkWhenIdle(int timeoutMs) {
    if (g_timeout)
        g_timeout->SetTimeout(timeoutMs);
    else
        g_timeout = new CaretBlinkTimeout(timeoutMs);
}
