#include "dialog/ReadoutFont.h"

#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

// Where a font configuration hints the size found differently from the
// face's size (its cell on the font loaded is not the resized face's), the
// search goes on with loaded fonts, from that size; the face no longer
// stands for the font.
bool CheckReadoutSize(ReadoutSize& size, const QFont& loaded) {
    if (size.checked) return true;
    size.checked = true;
    if (QFontMetrics(loaded).height() == size.cell) return true;
    QFont& font = size.font;
    const auto [pixelSize, cell] = SearchCellSize(font.pixelSize(), size.wanted, [&font](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font).height();
    });
    font.setPixelSize(pixelSize);
    size.cell = cell;
    size.face = QRawFont();
    return false;
}

// The text shaped on the resized face as QFontMetrics shapes it on a loaded
// font, kerning included: the face's advances alone would miss the pairs it
// kerns. Trailing blanks count, as horizontalAdvance has them.
int PlainWidthOnFace(const QRawFont& face, const QString& text) {
    QTextLayout layout(text);
    layout.setRawFont(face);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? qRound(line.naturalTextWidth()) : 0;
}

}  // namespace

ReadoutSize FindReadoutSize(const QFont& font, int wanted) {
    // Qt sizes fonts by em, so look for the pixel size whose cell is wanted.
    // The cell grows with the size in near proportion, so the face's own
    // proportion points at the answer within a pixel or so, and the sizes
    // there settle it. The face stays at the size found: it also measures
    // the text at its plain width (FitReadoutFont). Where no face is to be
    // had, the sizes are tried on loaded fonts.
    ReadoutSize found;
    found.font = font;
    found.wanted = wanted;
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
        face.setPixelSize(wanted);
        designCell = face.ascent() + face.descent();
    }
    if (designCell < 1) designCell = loadedCell(wanted);
    const int guess = std::clamp(static_cast<int>(wanted * wanted / designCell), 2, wanted);
    if (face.isValid()) {
        const auto [size, cell] = SearchCellSize(guess, wanted, resizedCell);
        face.setPixelSize(size);
        found.font.setPixelSize(size);
        found.cell = cell;
    } else {
        const auto [size, cell] = SearchCellSize(guess, wanted, loadedCell);
        found.font.setPixelSize(size);
        found.cell = cell;
        found.checked = true;
    }
    return found;
}

QFont PlainReadoutFont(ReadoutSize& size) {
    CheckReadoutSize(size, size.font);
    return size.font;
}

QFont FitReadoutFont(ReadoutSize& size, const QString& text, int available) {
    // The text's plain width decides whether it is condensed. Where the face
    // stands for the plain font it gives that width without the plain font
    // loaded, which a text that needs condensing never paints in; the
    // condensed font, loaded anyway, then checks the cell the face found.
    // The face stands for it until a font loaded shows another cell.
    const bool onFace = size.face.isValid() && available > 0;
    const int faceWidth = onFace ? PlainWidthOnFace(size.face, text) : 0;
    QFont font = size.font;
    if (!onFace || faceWidth <= available) font = PlainReadoutFont(size);
    const int width =
        onFace && faceWidth > available ? faceWidth : QFontMetrics(font).horizontalAdvance(text);
    if (width <= available || available <= 0) return font;
    // Condensed to the proportional estimate, never below half width.
    // Advances are rounded glyph by glyph and a stretch may pick a condensed
    // face, so the text may still end outside: then re-aim by the width
    // measured. Every stretch tried is a font loaded, so the first that fits
    // is kept.
    const auto fits = [&text, &font, available](int stretch) {
        font.setStretch(stretch);
        return QFontMetrics(font).horizontalAdvance(text) <= available;
    };
    int stretch = std::min(99, 100 * available / width);
    while (stretch > 50 && !fits(stretch)) {
        const int measured = QFontMetrics(font).horizontalAdvance(text);
        stretch = std::max(50, std::min(stretch - 1, stretch * available / measured));
    }
    font.setStretch(stretch);
    // The face measured the plain width: the condensed font, the one painted,
    // checks the cell it found; where they differ it all goes again on
    // loaded fonts.
    if (!CheckReadoutSize(size, font)) return FitReadoutFont(size, text, available);
    return font;
}
