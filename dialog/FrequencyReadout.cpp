#include "dialog/FrequencyReadout.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CFrequencyReadout::CFrequencyReadout(QWidget* parent) : QFrame(parent) {
    // White frame, sunken, with border and static edge: two sunken lines.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // paintEvent fills every pixel itself, so Qt need not paint the parent
    // underneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setAccessibleName(QStringLiteral("Frequency read-out"));
}

void CFrequencyReadout::SetText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleDescription(text);
    update();
}

QFont CFrequencyReadout::ReadoutFont() const {
    // CreateFontA with height 50 and no face name: the default face with a
    // 50 px character cell. On Windows that is a face of Arial's width, as
    // the dialog's own is; here the dialog's face stands in for it (an
    // Arial-width one wherever such is installed), so the digits fit the
    // frame as drawn and share the face already loaded for the dialog's text.
    // Qt sizes fonts by em, so look for the pixel size whose cell is 50 px,
    // or the largest below where none is. Every size tried is a font loaded
    // through fontconfig, the dearest thing the read-out does at start-up:
    // the cell grows with the size in near proportion, so the cell at 50 px
    // points at the answer and at most a step or two settles it. The answer
    // is kept until the widget's font changes, so a repaint measures nothing.
    if (m_readoutFont) return *m_readoutFont;
    QFont font = this->font();
    const auto cellAt = [&font](int pixelSize) {
        font.setPixelSize(pixelSize);
        return QFontMetrics(font).height();
    };
    int size = std::clamp(kCellHeight * kCellHeight / std::max(1, cellAt(kCellHeight)), 2, kCellHeight);
    int cell = cellAt(size);
    while (size > 2 && cell > kCellHeight)
        cell = cellAt(--size);
    while (cell < kCellHeight && size < kCellHeight) {
        const int next = cellAt(size + 1);
        if (next > kCellHeight) break;
        ++size;
        cell = next;
    }
    font.setPixelSize(size);
    m_readoutFont = font;
    return font;
}

void CFrequencyReadout::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) m_readoutFont.reset();
    QFrame::changeEvent(event);
}

QFont CFrequencyReadout::TextFont() const {
    QFont font = ReadoutFont();
    const int available = contentsRect().right() + 1 - (kTextOrigin - pos()).x();
    const int width = QFontMetrics(font).horizontalAdvance(m_text);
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
    return font;
}

void CFrequencyReadout::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    drawFrame(&painter);

    if (m_text.isEmpty()) return;
    const QFont font = TextFont();
    const QFontMetrics metrics(font);
    // The text's place is fixed in the dialog, not in the frame.
    const QRect cell(kTextOrigin - pos(), QSize(metrics.horizontalAdvance(m_text), metrics.height()));

    // The sunken edge stays intact: the text is clipped to the frame's inside.
    painter.setClipRect(contentsRect());
    painter.setFont(font);
    // Opaque text as TextOutA on a fresh device context draws it: white cells.
    painter.fillRect(cell, Qt::white);
    painter.setPen(QColor::fromRgb(kTextColour));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}
