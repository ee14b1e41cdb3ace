// The search for the read-out's pixel size, on cells of made-up faces: the
// cases no installed font can be relied on to show.

#include "dialog/ReadoutFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

// A face whose cell is ratio times its pixel size, rounded; searched for
// `wanted` from `guess`.
TEST(ReadoutFont, SearchFindsTheSizeWithTheCellOrTheLargestBelow) {
    const struct {
        const char* what;
        double ratio;
        int guess;
        int wanted;
        int size;
        int cell;
    } cases[] = {
        {"cell as high as the size, from below", 1.0, 30, 50, 50, 50},
        {"cell as high as the size, from above", 1.0, 70, 50, 50, 50},
        {"an Arial-like face: 43 px has the cell", 1.163, 43, 50, 43, 50},
        {"from a guess a pixel high", 1.163, 44, 50, 43, 50},
        {"from a guess a pixel low", 1.163, 42, 50, 43, 50},
        {"no size has the cell: the largest below", 1.15, 40, 50, 43, 49},
        {"the same from above", 1.15, 50, 50, 43, 49},
        {"any cell height, not only 50 px", 1.15, 10, 20, 17, 20},
        {"never larger than the cell in pixels", 0.9, 50, 50, 50, 45},
        {"a face too tall for any size: the smallest tried", 100.0, 20, 50, 2, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto cellAt = [&c](int size) { return static_cast<int>(std::lround(size * c.ratio)); };
        EXPECT_EQ(SearchCellSize(c.guess, c.wanted, cellAt), std::make_pair(c.size, c.cell));
    }
}
