#include "dialog/FrequencyReadout.h"

#include <QFontMetrics>
#include <QGuiApplication>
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

QFont CFrequencyReadout::ReadoutFont() {
    // CreateFontA with height 50 and no face name: the default face with a
    // 50 px character cell. Qt sizes fonts by em, so look for the largest
    // pixel size whose cell fits. The cell grows with the size in near
    // proportion, so the cell at 50 px points close to the answer and a step
    // or two settles it; every size tried is a font loaded through
    // fontconfig, which costs more at start-up than anything else the read-out does.
    QFont font(QGuiApplication::font().family());
    const auto cellAt = [&font](int pixelSize) {
        font.setPixelSize(pixelSize);
        return QFontMetrics(font).height();
    };
    int pixelSize = std::clamp(kCellHeight * kCellHeight / std::max(1, cellAt(kCellHeight)), 2, kCellHeight);
    while (pixelSize < kCellHeight && cellAt(pixelSize + 1) <= kCellHeight)
        ++pixelSize;
    while (pixelSize > 2 && cellAt(pixelSize) > kCellHeight)
        --pixelSize;
    font.setPixelSize(pixelSize);
    return font;
}

QFont CFrequencyReadout::TextFont() const {
    QFont font = ReadoutFont();
    const int available = contentsRect().right() + 1 - (kTextOrigin - pos()).x();
    const int width = QFontMetrics(font).horizontalAdvance(m_text);
    if (width <= available || available <= 0) return font;
    // The widest stretch (at most the proportional estimate, never below
    // half width) at which the text ends inside the frame. Advances are
    // rounded glyph by glyph and a stretch may pick a condensed face, so the
    // width is not quite proportional: each miss re-aims by the width it
    // measured, and a stretch that fits is widened again while the next one
    // up still fits. Every stretch tried is a font loaded, so few are tried.
    const auto fits = [this, &font, available](int stretch) {
        font.setStretch(stretch);
        return QFontMetrics(font).horizontalAdvance(m_text) <= available;
    };
    const int widest = std::min(99, 100 * available / width);
    int stretch = widest;
    while (stretch > 50 && !fits(stretch)) {
        const int measured = QFontMetrics(font).horizontalAdvance(m_text);
        stretch = std::max(50, std::min(stretch - 1, stretch * available / measured));
    }
    while (stretch < widest && fits(stretch + 1))
        ++stretch;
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
