#pragma once
// The read-out's font, fitted: the pixel size of a face whose character cell
// (QFontMetrics::height()) is a given height, and the horizontal stretch
// that makes a text end inside the room it has. Functions of a font and
// sizes, no widget: the read-out keeps the results for its font and text.
//
// Loading a font through fontconfig is the dearest thing the read-out does
// at start-up, so the sizes are tried on the face of the font given, already
// loaded, resized (QRawFont): the same file with the same hinting, and so
// the same cell as the font of that size would have. The first font loaded
// at the size found checks that; where a font configuration hints it
// otherwise, the search goes on with loaded fonts.

#include <QFont>
#include <QRawFont>
#include <QString>

#include <utility>

// The size found for a font, and the resized face that measured it.
struct ReadoutSize {
    QFont font;            // at the pixel size found
    QRawFont face;         // resized to it; invalid once a loaded font showed another cell
    int wanted = 0;        // the cell looked for
    int cell = 0;          // the cell at that size: wanted, or the largest below it
    bool checked = false;  // the cell was seen on a loaded font
};

// From a first guess at the pixel size: down while the cell is higher than
// wanted, then up while the next size still fits. Gives the size and its
// cell: the size whose cell is wanted, or the largest below it where no
// size has that cell. cellAt(pixelSize) gives the cell of a size.
template <typename CellAt>
std::pair<int, int> SearchCellSize(int size, int wanted, const CellAt& cellAt) {
    int cell = cellAt(size);
    while (size > 2 && cell > wanted)
        cell = cellAt(--size);
    while (cell < wanted && size < wanted) {
        const int next = cellAt(size + 1);
        if (next > wanted) break;
        ++size;
        cell = next;
    }
    return {size, cell};
}

// The pixel size of font's face whose cell is wanted px, measured on the
// face resized where it can be had, on loaded fonts where not.
ReadoutSize FindReadoutSize(const QFont& font, int wanted);

// size's font, plain, its cell checked on the loaded font.
QFont PlainReadoutFont(ReadoutSize& size);

// size's font condensed horizontally (same cell) just enough that text,
// trailing blanks included, is at most available px wide; plain where it
// fits, never below half width. available <= 0: the plain font.
QFont FitReadoutFont(ReadoutSize& size, const QString& text, int available);
