#include "framework/RepaintPace.h"

#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The frame of the screen the widget is on, in milliseconds; a screen that
// tells no refresh rate is taken for 60 Hz.
qint64 FrameMs(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    const qreal hertz = screen ? screen->refreshRate() : 0;
    if (!(hertz >= 1)) return 16;
    return std::clamp<qint64>(std::llround(1000 / hertz), 1, 100);
}

qint64 SteadyMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

}  // namespace

RepaintPace::RepaintPace(QObject* parent) : QObject(parent), m_clock(SteadyMs) {
    m_frameEnd.setSingleShot(true);
    connect(&m_frameEnd, &QTimer::timeout, this, &RepaintPace::EndFrame);
}

void RepaintPace::Changing(std::initializer_list<QWidget*> widgets) {
    if (!m_frameEnd.isActive()) {
        const auto first =
            std::find_if(widgets.begin(), widgets.end(), [](QWidget* w) { return w != nullptr; });
        if (first == widgets.end()) return;
        const qint64 frame = FrameMs(**first);
        const qint64 now = m_clock();
        if (!m_shownAt || now - *m_shownAt >= frame) {
            m_shownAt = now;  // painted at once
            return;
        }
        m_frameEnd.start(static_cast<int>(frame - (now - *m_shownAt)));
    }
    for (QWidget* widget : widgets)
        if (widget) Hold(widget);
}

void RepaintPace::Hold(QWidget* widget) {
    // A widget whose updates are off already (held, or turned off by
    // someone else) is left as it is.
    if (!widget->updatesEnabled()) return;
    widget->setUpdatesEnabled(false);
    m_held.emplace_back(widget);
}

void RepaintPace::EndFrame() {
    // Turning updates on repaints the widget: what it holds now shows.
    for (const QPointer<QWidget>& widget : m_held)
        if (widget) widget->setUpdatesEnabled(true);
    m_held.clear();
    m_shownAt = m_clock();
}
