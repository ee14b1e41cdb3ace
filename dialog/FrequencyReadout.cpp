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

// From a first guess at the pixel size: down while the cell is too high,
// then up while the next size still fits. Gives the size and its cell.
template <typename CellAt>
std::pair<int, int> SearchCell(int size, const CellAt& cellAt) {
    constexpr int kCell = CFrequencyReadout::kCellHeight;
    int cell = cellAt(size);
    while (size > 2 && cell > kCell)
        cell = cellAt(--size);
    while (cell < kCell && size < kCell) {
        const int next = cellAt(size + 1);
        if (next > kCell) break;
        ++size;
        cell = next;
    }
    return {size, cell};
}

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

void CFrequencyReadout::FindReadoutSize() const {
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
    // so, and the sizes there settle it. The face stays at the size found:
    // it also measures the text at its plain width (TextFont). Where no face
    // is to be had, the sizes are tried on loaded fonts.
    if (m_readout) return;
    ReadoutSize found;
    found.font = font();
    const auto loadedCell = [&found](int pixelSize) {
        found.font.setPixelSize(pixelSize);
        return QFontMetrics(found.font).height();
    };
    QRawFont& face = found.face;
    face = QRawFont::fromFont(found.font);
    const auto resizedCell = [&face](int pixelSize) {
        face.setPixelSize(pixelSize);
        // As QFontMetrics::height() has it: ascent and descent, each rounded.
        return qRound(face.ascent()) + qRound(face.descent());
    };
    double designCell = 0;
    if (face.isValid()) {
        face.setPixelSize(kCellHeight);
        designCell = face.ascent() + face.descent();
    }
    if (designCell < 1) designCell = loadedCell(kCellHeight);
    const int guess = std::clamp(static_cast<int>(kCellHeight * kCellHeight / designCell), 2, kCellHeight);
    if (face.isValid()) {
        const auto [size, cell] = SearchCell(guess, resizedCell);
        face.setPixelSize(size);
        found.font.setPixelSize(size);
        found.cell = cell;
    } else {
        const auto [size, cell] = SearchCell(guess, loadedCell);
        found.font.setPixelSize(size);
        found.cell = cell;
        found.checked = true;
    }
    m_readout = std::move(found);
}

bool CFrequencyReadout::CheckReadoutSize(const QFont& loaded) const {
    // Where a font configuration hints the size found differently from the
    // dialog's size (its cell on the font loaded is not the resized face's),
    // the search goes on with loaded fonts, from that size; the face no
    // longer stands for the font.
    if (m_readout->checked) return true;
    m_readout->checked = true;
    if (QFontMetrics(loaded).height() == m_readout->cell) return true;
    QFont& font = m_readout->font;
    const auto [size, cell] = SearchCell(font.pixelSize(), [&font](int pixelSize) {
        font.setPixelSize(pixelSize);
        return QFontMetrics(font).height();
    });
    font.setPixelSize(size);
    m_readout->cell = cell;
    m_readout->face = QRawFont();
    return false;
}

QFont CFrequencyReadout::ReadoutFont() const {
    FindReadoutSize();
    CheckReadoutSize(m_readout->font);
    return m_readout->font;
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

int CFrequencyReadout::PlainWidthOnFace() const {
    // The text shaped on the resized face as QFontMetrics shapes it on a
    // loaded font, kerning included: the face's advances alone would miss
    // the pairs it kerns. Trailing blanks count, as horizontalAdvance has them.
    QTextLayout layout(m_text);
    layout.setRawFont(m_readout->face);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? qRound(line.naturalTextWidth()) : 0;
}

QFont CFrequencyReadout::TextFont() const {
    // Kept for the same text, font and room: a repaint measures nothing, and
    // a new text is measured once for its paint and its digits' cells. The
    // room is compared, not only followed by events: a frame not shown yet
    // takes its geometry without a resize or move event.
    const int available = contentsRect().right() + 1 - (kTextOrigin - pos()).x();
    if (!m_textFont || m_textFont->available != available)
        m_textFont = TextFontFor{available, FindTextFont(available)};
    return m_textFont->font;
}

QFont CFrequencyReadout::FindTextFont(int available) const {
    FindReadoutSize();
    // The text's plain width decides whether it is condensed. Where the face
    // stands for the plain font it gives that width without the plain font
    // loaded, which a text that needs condensing never paints in; the
    // condensed font, loaded anyway, then checks the cell the face found.
    // The face stands for it until a font loaded shows another cell.
    const bool onFace = m_readout->face.isValid() && available > 0;
    const int faceWidth = onFace ? PlainWidthOnFace() : 0;
    QFont font = m_readout->font;
    if (!onFace || faceWidth <= available) font = ReadoutFont();
    const int width =
        onFace && faceWidth > available ? faceWidth : QFontMetrics(font).horizontalAdvance(m_text);
    if (width <= available || available <= 0) return font;
    // Condensed to the proportional estimate, never below half width.
    // Advances are rounded glyph by glyph and a stretch may pick a condensed
    // face, so the text may still end outside: then re-aim by the width
    // measured. Every stretch tried is a font loaded, so the first that fits
    // is kept.
    const auto fits = [this, &font, available](int stretch) {
        font.setStretch(stretch);
        return QFontMetrics(font).horizontalAdvance(m_text) <= available;
    };
    int stretch = std::min(99, 100 * available / width);
    while (stretch > 50 && !fits(stretch)) {
        const int measured = QFontMetrics(font).horizontalAdvance(m_text);
        stretch = std::max(50, std::min(stretch - 1, stretch * available / measured));
    }
    font.setStretch(stretch);
    // The face measured the plain width: the condensed font, the one painted,
    // checks the cell it found; where they differ it all goes again on
    // loaded fonts.
    if (!CheckReadoutSize(font)) return FindTextFont(available);
    return font;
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
