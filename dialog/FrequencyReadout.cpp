#include "dialog/FrequencyReadout.h"

#include "dialog/ReadoutAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr QRgb kHoverColour = qRgba(0, 3, 193, 24);      // the digit under the pointer
constexpr QRgb kHoverHalfColour = qRgba(0, 3, 193, 40);  // and the half a click would step, over it
constexpr int kCursorGap = 2;                            // between the baseline and the cursor bar
constexpr int kCursorThickness = 3;

// The keys that step the digit under the cursor, and by how many steps.
constexpr std::pair<int, int> kStepKeys[] = {
    {Qt::Key_Up, 1},
    {Qt::Key_Down, -1},
    {Qt::Key_PageUp, 10},
    {Qt::Key_PageDown, -10},
};

}  // namespace

CFrequencyReadout::CFrequencyReadout(QWidget* parent) : QFrame(parent) {
    InstallReadoutAccessibility();
    // White frame, sunken, with border and static edge: two sunken lines.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // paintEvent fills every pixel itself, so Qt need not paint the parent
    // underneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Frequency read-out"));
    // For the hover mark: moves arrive without a button held.
    setMouseTracking(true);
    // Esc hands the focus back to the control it came from.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this && old && old != this && old->window() == window()) m_returnFocus = old;
    });
}

void CFrequencyReadout::SetText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    ForgetLayout();
    setAccessibleDescription(text);
    const QByteArray latin = text.toLatin1();
    const auto frequency =
        ReadoutNumber(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())));
    if (frequency != m_frequency) {
        m_frequency = frequency;
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, frequency ? QVariant(*frequency) : QVariant());
            QAccessible::updateAccessibility(&event);
        }
    }
    // The sunken edge and the margin left of and above the text stay as
    // they are: the old text and the new one both lie in the text's area.
    update(TextArea());
}

QRect CFrequencyReadout::TextArea() const {
    const QRect inside = contentsRect();
    return QRect(kTextOrigin - pos(), inside.bottomRight()) & inside;
}

void CFrequencyReadout::RequestFrequency(std::uint32_t hertz) {
    if (m_frequency) emit StepRequested(qint64{hertz} - qint64{*m_frequency});
}

const CFrequencyReadout::PaintedText& CFrequencyReadout::Painted() const {
    // Kept until the text, the font or the frame's place or size change:
    // every repaint draws from it, and a wheel notch or a click finds its
    // digit in it. The frame is compared too: a frame not shown yet takes
    // its geometry without a resize or move event.
    if (!m_painted || !m_painted->current || m_painted->frame != geometry() ||
        m_painted->inside != contentsRect())
        m_painted = LayOut();
    return *m_painted;
}

CFrequencyReadout::PaintedText CFrequencyReadout::LayOut() const {
    PaintedText painted;
    painted.frame = geometry();
    painted.inside = contentsRect();
    painted.font = TextFont();
    const QFontMetrics metrics(painted.font);
    // One layout of the whole line, kept with its glyphs, as drawText would
    // make it for every repaint. Its width counts the trailing blanks, as
    // horizontalAdvance has them: the text's cell.
    painted.layout = std::make_unique<QTextLayout>(m_text, painted.font, this);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    painted.layout->setTextOption(option);
    painted.layout->setCacheEnabled(true);
    painted.layout->beginLayout();
    const QTextLine line = painted.layout->createLine();
    painted.layout->endLayout();
    // The text's place is fixed in the dialog, not in the frame.
    const QPoint origin = kTextOrigin - pos();
    painted.cell = QRect(origin, QSize(qRound(line.naturalTextWidth()), metrics.height()));
    if (!m_frequency) return painted;
    // Each digit's cell from its own left edge to the next character's: the
    // edges of the columns from the first digit to the character after the
    // last, each found once.
    constexpr std::size_t kFirst = kReadoutDigits.front().column;
    constexpr std::size_t kEnd = kReadoutDigits.back().column + 1;
    std::array<int, kEnd - kFirst + 1> edges{};
    for (std::size_t column = kFirst; column <= kEnd; ++column)
        edges[column - kFirst] = qRound(line.cursorToX(static_cast<int>(column)));
    DigitGeometry& geometry = painted.digits;
    for (std::size_t i = 0; i < kReadoutDigits.size(); ++i) {
        const std::size_t column = kReadoutDigits[i].column - kFirst;
        geometry.cells[i] = QRect(origin.x() + edges[column], origin.y(), edges[column + 1] - edges[column],
                                  metrics.height());
    }
    // Digits stand as high as capitals: the middle of what the eye sees.
    geometry.middle = origin.y() + metrics.ascent() - metrics.capHeight() / 2;
    return painted;
}

CFrequencyReadout::Hit CFrequencyReadout::HitTest(QPointF point) const {
    const DigitGeometry digits = Digits();
    const QPoint at = point.toPoint();
    for (int i = 0; i < kReadoutDigitCount; ++i)
        if (digits.cells[static_cast<std::size_t>(i)].contains(at)) return {i, at.y() < digits.middle};
    return {};
}

void CFrequencyReadout::Step(int digit, qint64 steps) {
    if (m_frequency) emit StepRequested(steps * kReadoutDigits[static_cast<std::size_t>(digit)].weight);
}

void CFrequencyReadout::SetHover(Hit hover) {
    if (hover.digit == m_hover.digit && hover.upper == m_hover.upper) return;
    m_hover = hover;
    update(TextArea());
}

void CFrequencyReadout::MoveCursor(int digit) {
    const int moved = std::clamp(digit, 0, kReadoutDigitCount - 1);
    if (moved == m_cursor) return;
    m_cursor = moved;
    update(TextArea());
}

void CFrequencyReadout::wheelEvent(QWheelEvent* event) {
    const Hit hit = HitTest(event->position());
    if (hit.digit < 0) {
        event->ignore();
        return;
    }
    if (const int notches = m_wheel.Add(event->angleDelta().y())) Step(hit.digit, notches);
}

void CFrequencyReadout::mousePressEvent(QMouseEvent* event) {
    const Hit hit = event->button() == Qt::LeftButton ? HitTest(event->position()) : Hit{};
    if (hit.digit < 0) {
        QFrame::mousePressEvent(event);
        return;
    }
    // The click has given the focus too: the keys go on from this digit.
    MoveCursor(hit.digit);
    Step(hit.digit, hit.upper ? 1 : -1);
}

void CFrequencyReadout::mouseMoveEvent(QMouseEvent* event) {
    SetHover(HitTest(event->position()));
    QFrame::mouseMoveEvent(event);
}

void CFrequencyReadout::leaveEvent(QEvent* event) {
    SetHover({});
    QFrame::leaveEvent(event);
}

void CFrequencyReadout::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            // Out of the read-out, not out of the dialog: the next Esc cancels.
            if (m_returnFocus) m_returnFocus->setFocus(Qt::OtherFocusReason);
            if (hasFocus()) clearFocus();
            return;
        case Qt::Key_Left:
            MoveCursor(m_cursor - 1);
            return;
        case Qt::Key_Right:
            MoveCursor(m_cursor + 1);
            return;
        case Qt::Key_Home:
            MoveCursor(0);
            return;
        case Qt::Key_End:
            MoveCursor(kReadoutDigitCount - 1);
            return;
        default:
            break;
    }
    for (const auto& [key, steps] : kStepKeys) {
        if (event->key() != key) continue;
        Step(m_cursor, steps);
        return;
    }
    const QString typed = event->text();
    if (typed.size() != 1 || typed[0] < QLatin1Char('0') || typed[0] > QLatin1Char('9')) {
        QFrame::keyPressEvent(event);  // Enter and the rest go on to the dialog
        return;
    }
    // A typed digit replaces the one under the cursor, then the cursor moves on.
    if (m_frequency) {
        const std::uint32_t weight = kReadoutDigits[static_cast<std::size_t>(m_cursor)].weight;
        const int shown = static_cast<int>(*m_frequency / weight % 10);
        Step(m_cursor, typed[0].digitValue() - shown);
    }
    MoveCursor(m_cursor + 1);
}

void CFrequencyReadout::focusInEvent(QFocusEvent* event) {
    // Tab comes in at the first digit, Shift+Tab at the last; a click has
    // its own digit, and any other way in keeps the cursor where it was.
    if (event->reason() == Qt::TabFocusReason) m_cursor = 0;
    if (event->reason() == Qt::BacktabFocusReason) m_cursor = kReadoutDigitCount - 1;
    QFrame::focusInEvent(event);  // repaints
}

ReadoutSize& CFrequencyReadout::Size() const {
    // CreateFontA with height 50 and no face name: the default face with a
    // 50 px character cell. On Windows that is a face of Arial's width, as
    // the dialog's own is; here the dialog's face stands in for it (an
    // Arial-width one wherever such is installed), so the digits fit the
    // frame as drawn and share the face already loaded for the dialog's text.
    if (!m_readout) m_readout = FindReadoutSize(font(), kCellHeight);
    return *m_readout;
}

QFont CFrequencyReadout::ReadoutFont() const {
    return PlainReadoutFont(Size());
}

void CFrequencyReadout::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_readout.reset();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange) ForgetLayout();
    QFrame::changeEvent(event);
}

void CFrequencyReadout::moveEvent(QMoveEvent* event) {
    ForgetLayout();  // the text's place is fixed in the dialog, not in the frame
    QFrame::moveEvent(event);
}

void CFrequencyReadout::resizeEvent(QResizeEvent* event) {
    ForgetLayout();  // a narrower frame condenses the text
    QFrame::resizeEvent(event);
}

QFont CFrequencyReadout::TextFont() const {
    // Kept for the same text, font and room: a repaint measures nothing, and
    // a new text is measured once for its paint and its digits' cells. The
    // room is compared, not only followed by events: a frame not shown yet
    // takes its geometry without a resize or move event.
    const int available = contentsRect().right() + 1 - (kTextOrigin - pos()).x();
    if (!m_textFont || m_textFont->available != available)
        m_textFont = TextFontFor{available, FitReadoutFont(Size(), m_text, available)};
    return m_textFont->font;
}

void CFrequencyReadout::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A new text repaints only its area: the sunken edge is still there.
    if (!contentsRect().contains(event->rect())) drawFrame(&painter);

    if (m_text.isEmpty()) return;
    const PaintedText& painted = Painted();
    const QRect& cell = painted.cell;

    // The sunken edge stays intact: the text is clipped to the frame's inside.
    painter.setClipRect(contentsRect());
    // Opaque text as TextOutA on a fresh device context draws it: white cells.
    painter.fillRect(cell, Qt::white);

    // Until the pointer or the focus comes, the read-out is drawn as above
    // and nothing more.
    const bool hovered = m_hover.digit >= 0 && m_frequency;
    const bool cursor = hasFocus() && m_frequency;
    const DigitGeometry& digits = painted.digits;
    if (hovered) {
        const QRect digit = digits.cells[static_cast<std::size_t>(m_hover.digit)];
        painter.fillRect(digit, QColor::fromRgba(kHoverColour));
        QRect half = digit;
        if (m_hover.upper)
            half.setBottom(digits.middle - 1);
        else
            half.setTop(digits.middle);
        painter.fillRect(half, QColor::fromRgba(kHoverHalfColour));
    }

    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setPen(QColor::fromRgb(kTextColour));
    painted.layout->draw(&painter, cell.topLeft());
    painter.restore();

    if (!hasFocus()) return;
    const QFontMetrics metrics(painted.font);
    if (cursor) {
        // A bar under the digit, in the gap below the baseline.
        const QRect digit = digits.cells[static_cast<std::size_t>(m_cursor)];
        painter.fillRect(
            QRect(digit.left(), cell.top() + metrics.ascent() + kCursorGap, digit.width(), kCursorThickness),
            QColor::fromRgb(kTextColour));
    }
    // The focus frame, just inside the sunken edge.
    painter.setPen(QPen(QColor::fromRgb(kTextColour), 1, Qt::DotLine));
    painter.drawRect(contentsRect().adjusted(1, 1, -2, -2));
}
