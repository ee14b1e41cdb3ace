#pragma once
// Repaints at the screen's pace for controls that another program changes
// faster than a screen can show them (a rig-control client setting one
// frequency after another). A change after a quiet frame is painted at once;
// the changes that follow within the same frame wait for its end and are
// painted together then, so the last of them is what shows, a frame later at
// most. What the controls hold changes at once all the same: only their
// repaints wait, and paint events the window system sends are painted as
// ever.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class RepaintPace : public QObject {
    Q_OBJECT

public:
    explicit RepaintPace(QObject* parent = nullptr);

    // Called before widgets change (null ones are left out): within a frame
    // of the last repaint, their repaints wait for the frame's end.
    void Changing(std::initializer_list<QWidget*> widgets);
    // Repaints are waiting for the frame's end.
    bool IsHolding() const { return m_frameEnd.isActive(); }

    // Milliseconds of a steady clock; tests give a clock of their own.
    using Clock = std::function<qint64()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }

private:
    void Hold(QWidget* widget);
    void EndFrame();

    Clock m_clock;
    std::optional<qint64> m_shownAt;  // when a change was painted at once or a frame ended
    QTimer m_frameEnd;
    std::vector<QPointer<QWidget>> m_held;  // their updates are off until the frame ends
};
