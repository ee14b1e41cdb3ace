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
    // 50 px character cell. Qt sizes fonts by em, so look for the pixel size
    // that gives that cell; the cell grows with the size, so the first size
    // from the top that fits is the one.
    QFont font(QGuiApplication::font().family());
    for (int pixelSize = kCellHeight; pixelSize > 1; --pixelSize) {
        font.setPixelSize(pixelSize);
        if (QFontMetrics(font).height() <= kCellHeight) break;
    }
    return font;
}

QFont CFrequencyReadout::TextFont() const {
    QFont font = ReadoutFont();
    const int available = contentsRect().right() + 1 - (kTextOrigin - pos()).x();
    const int width = QFontMetrics(font).horizontalAdvance(m_text);
    if (width <= available || available <= 0) return font;
    // Advances are rounded glyph by glyph, so start at the proportional
    // estimate and narrow further until the text fits; never below half width.
    for (int stretch = std::min(99, 100 * available / width); stretch >= 50; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(m_text) <= available) break;
    }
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
