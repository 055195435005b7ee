// Where the board's tiles and their picture stand, in twips, as the layout
// gives them.
#include <gtest/gtest.h>

#include "shell/board_geometry.h"

namespace shell::ui {
namespace {

TEST(BoardGeometry, HomePositionsAreTheTwipGrid) {
    const int coords[] = {100, 1900, 3700, 5500};
    for (int s = 1; s <= 16; ++s) {
        const TwipPoint want{coords[(s - 1) % 4], coords[(s - 1) / 4]};
        EXPECT_EQ(home(s), want) << "slot " << s;
    }
    EXPECT_EQ(picture_offset(1), (TwipPoint{1, 1}));
    EXPECT_EQ(picture_offset(8), (TwipPoint{-5399, -1799}));
    EXPECT_EQ(picture_offset(14), (TwipPoint{-1799, -5399}));
}

}  // namespace
}  // namespace shell::ui
