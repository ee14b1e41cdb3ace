#include "dialog/FrequencyReadout.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <tuple>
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

// What a screen reader hears and sets: the shown frequency as a value.
class ReadoutAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ReadoutAccessible(CFrequencyReadout* readout)
        : QAccessibleWidget(readout, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Readout()->Text().trimmed();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override {
        const auto frequency = Readout()->Frequency();
        return frequency ? QVariant(*frequency) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        bool ok = false;
        const qulonglong hertz = value.toULongLong(&ok);
        if (ok && hertz <= kLargestShownFrequency)
            Readout()->RequestFrequency(static_cast<std::uint32_t>(hertz));
    }
    QVariant maximumValue() const override { return kLargestShownFrequency; }
    QVariant minimumValue() const override { return 0u; }
    QVariant minimumStepSize() const override { return 1u; }

private:
    CFrequencyReadout* Readout() const { return static_cast<CFrequencyReadout*>(widget()); }
};

QAccessibleInterface* ReadoutAccessibleFactory(const QString& className, QObject* object) {
    if (object && object->isWidgetType() &&
        className == QLatin1String(CFrequencyReadout::staticMetaObject.className()))
        return new ReadoutAccessible(static_cast<CFrequencyReadout*>(object));
    return nullptr;
}

}  // namespace

CFrequencyReadout::CFrequencyReadout(QWidget* parent) : QFrame(parent) {
    static const bool accessibleInstalled = (QAccessible::installFactory(&ReadoutAccessibleFactory), true);
    (void)accessibleInstalled;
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
    m_painted.reset();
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
    // digit in it. The text's place is fixed in the dialog, not in the
    // frame, and a narrower frame condenses the text; a hidden widget hears
    // of neither, so the frame it was made for is kept with it.
    if (!m_painted || m_painted->frame != geometry() || m_painted->inside != contentsRect())
        m_painted = LayOut();
    return *m_painted;
}

CFrequencyReadout::PaintedText CFrequencyReadout::LayOut() const {
    PaintedText painted;
    painted.frame = geometry();
    painted.inside = contentsRect();
    int width = 0;
    std::tie(painted.font, width) = FittingFont();
    const QFontMetrics metrics(painted.font);
    // One layout of the whole line, kept with its glyphs, as drawText would
    // make it for every repaint.
    painted.layout = std::make_unique<QTextLayout>(m_text, painted.font, this);
    painted.layout->setCacheEnabled(true);
    painted.layout->beginLayout();
    const QTextLine line = painted.layout->createLine();
    painted.layout->endLayout();
    const QPoint origin = kTextOrigin - pos();
    painted.cell = QRect(origin, QSize(width, metrics.height()));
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

QFont CFrequencyReadout::ReadoutFont() const {
    // CreateFontA with height 50 and no face name: the default face with a
    // 50 px character cell. On Windows that is a face of Arial's width, as
    // the dialog's own is; here the dialog's face stands in for it (an
    // Arial-width one wherever such is installed), so the digits fit the
    // frame as drawn and share the face already loaded for the dialog's text.
    // Qt sizes fonts by em, so look for the pixel size whose cell is 50 px,
    // or the largest below where none is. A font loaded through fontconfig is
    // the dearest thing the read-out does at start-up, so the sizes are tried
    // on the dialog's face, already loaded, resized: the same file with the
    // same hinting, and so the same cell as the font of that size would have,
    // without a font load. The cell grows with the size in near proportion,
    // so the face's own proportion points at the answer within a pixel or
    // so, and the sizes there settle it. Only the size found is loaded; where
    // its cell is not the one the resized face gave (a font configuration
    // that hints that size differently), the search goes on with loaded
    // fonts. The answer is kept until the widget's font changes, so a repaint
    // measures nothing.
    if (m_readoutFont) return *m_readoutFont;
    QFont font = this->font();
    const auto loadedCell = [&font](int pixelSize) {
        font.setPixelSize(pixelSize);
        return QFontMetrics(font).height();
    };
    QRawFont face = QRawFont::fromFont(font);
    const auto resizedCell = [&face](int pixelSize) {
        face.setPixelSize(pixelSize);
        // As QFontMetrics::height() has it: ascent and descent, each rounded.
        return qRound(face.ascent()) + qRound(face.descent());
    };
    // From a first guess: down while the cell is too high, then up while the
    // next size still fits. Gives the size and its cell.
    const auto search = [](int size, const auto& cellAt) {
        int cell = cellAt(size);
        while (size > 2 && cell > kCellHeight)
            cell = cellAt(--size);
        while (cell < kCellHeight && size < kCellHeight) {
            const int next = cellAt(size + 1);
            if (next > kCellHeight) break;
            ++size;
            cell = next;
        }
        return std::pair{size, cell};
    };
    double designCell = 0;
    if (face.isValid()) {
        face.setPixelSize(kCellHeight);
        designCell = face.ascent() + face.descent();
    }
    if (designCell < 1) designCell = loadedCell(kCellHeight);
    int size = std::clamp(static_cast<int>(kCellHeight * kCellHeight / designCell), 2, kCellHeight);
    if (face.isValid()) {
        const auto [found, cell] = search(size, resizedCell);
        size = found;
        if (loadedCell(size) != cell) size = search(size, loadedCell).first;
    } else {
        size = search(size, loadedCell).first;
    }
    font.setPixelSize(size);
    m_readoutFont = font;
    return font;
}

void CFrequencyReadout::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        m_readoutFont.reset();
        m_painted.reset();
    }
    QFrame::changeEvent(event);
}

std::pair<QFont, int> CFrequencyReadout::FittingFont() const {
    QFont font = ReadoutFont();
    const int available = contentsRect().right() + 1 - (kTextOrigin - pos()).x();
    const auto widthAt = [this, &font](int stretch) {
        font.setStretch(stretch);
        return QFontMetrics(font).horizontalAdvance(m_text);
    };
    const int width = QFontMetrics(font).horizontalAdvance(m_text);
    if (width <= available || available <= 0) return {font, width};
    // Condensed to the proportional estimate, never below half width.
    // Advances are rounded glyph by glyph and a stretch may pick a condensed
    // face, so the text may still end outside: then re-aim by the width
    // measured. Every stretch tried is a font loaded, so the first that fits
    // is kept.
    int stretch = std::min(99, 100 * available / width);
    int measured = widthAt(stretch);
    while (stretch > 50 && measured > available) {
        stretch = std::max(50, std::min(stretch - 1, stretch * available / measured));
        measured = widthAt(stretch);
    }
    return {font, measured};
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
