// The move rule and the player's click: which clicks move a tile, what a
// move changes, when it is counted and what it reports.
#include "board/board.h"
#include "tests/board/board_text.h"

#include <gtest/gtest.h>

namespace {

using board::Board;
using board_text::hole_at;
using board_text::state;
using board_text::tile_at;

constexpr int kEmpty = board::kEmptyTile;

struct ClickCase {
    const char* what;
    int free;  // the free slot
    int from;  // the slot of the clicked tile
    bool moves;
};

const ClickCase kClickCases[] = {
    {"right: free 2, tile in 1", 2, 1, true},
    {"down: free 16, tile in 12", 16, 12, true},
    {"left: free 6, tile in 7", 6, 7, true},
    {"up: free 6, tile in 10", 6, 10, true},
    {"left into a row's first slot", 13, 14, true},
    {"right into a row's last slot", 8, 7, true},
    {"up into the top row", 4, 8, true},
    {"row end 4 to row start 5", 5, 4, false},
    {"row start 5 to row end 4", 4, 5, false},
    {"row end 8 to row start 9", 9, 8, false},
    {"row start 9 to row end 8", 8, 9, false},
    {"row end 12 to row start 13", 13, 12, false},
    {"row start 13 to row end 12", 12, 13, false},
    {"two away in a row", 3, 1, false},
    {"two away in a row, leftwards", 1, 3, false},
    {"two away in a column", 14, 6, false},
    {"diagonal, down and right", 6, 1, false},
    {"diagonal, down and left", 7, 4, false},
    {"diagonal, up and right", 11, 14, false},
    {"diagonal, up and left", 6, 11, false},
    {"far corner", 16, 1, false},
};

TEST(ClickRule, MovesOnlyATileBesideTheFreeSlot) {
    for (const ClickCase& c : kClickCases) {
        SCOPED_TRACE(c.what);
        Board b = hole_at(c.free);
        b.moves = 5;
        const Board before = b;
        const int k = tile_at(b, c.from);

        ASSERT_EQ(board::play(b, k) != board::Move::ignored, c.moves);
        if (!c.moves) {
            EXPECT_EQ(state(b), state(before));
            continue;
        }
        EXPECT_EQ(b.slot[k], c.free);
        EXPECT_EQ(b.slot[kEmpty], c.from);
        EXPECT_EQ(b.hole, c.from);
        EXPECT_EQ(b.moves, 6u);
        for (int j = 1; j < kEmpty; ++j) {
            if (j == k) continue;
            EXPECT_EQ(b.slot[j], before.slot[j]) << "tile " << j;
        }
    }
}

// Every tile in every slot against every free slot: a tile moves exactly when
// its slot and the free slot are grid neighbours.
TEST(ClickRule, AgreesWithTheGridForEverySlotPair) {
    for (int f = 1; f <= 16; ++f) {
        for (int s = 1; s <= 16; ++s) {
            if (s == f) continue;
            SCOPED_TRACE(testing::Message() << "free " << f << ", tile in " << s);
            Board b = hole_at(f);
            const Board before = b;
            const int k = tile_at(b, s);
            const bool moved = board::slide(b, k);
            EXPECT_EQ(moved, board_text::grid_neighbours(s, f));
            if (moved) {
                EXPECT_EQ(b.slot[k], f);
                EXPECT_EQ(b.hole, s);
            } else {
                EXPECT_EQ(state(b), state(before));
            }
        }
    }
}

TEST(ClickRule, EmptyTileNeverMoves) {
    for (int f = 1; f <= 16; ++f) {
        Board b = hole_at(f);
        const Board before = b;
        EXPECT_EQ(board::play(b, kEmpty), board::Move::ignored) << "free " << f;
        EXPECT_FALSE(board::slide(b, kEmpty)) << "free " << f;
        EXPECT_EQ(state(b), state(before));
    }
}

// Outside play (the intro, a picture waiting for its shuffle, the shuffle
// itself, a solved game) no click of the player's moves anything, though
// tiles 12 and 15 stand beside the hole.
TEST(PlayerClick, IgnoredOutsidePlay) {
    using board::Phase;
    for (Phase phase : {Phase::intro, Phase::ready, Phase::shuffling, Phase::solved}) {
        Board start = hole_at(16);
        start.phase = phase;
        start.moves = 17;
        for (int k = 1; k <= 16; ++k) {
            Board b = start;
            EXPECT_EQ(board::play(b, k), board::Move::ignored) << state(start) << ", tile " << k;
            EXPECT_EQ(state(b), state(start));
        }
    }
}

// Out and back: the board is as before; the player's clicks count 2 moves,
// the shuffle's slides none.
TEST(PlayerClick, SameTileTwiceMovesOutAndBack) {
    for (bool player : {true, false}) {
        for (int f : {1, 6, 12, 16}) {
            for (int s = 1; s <= 16; ++s) {
                if (!board_text::grid_neighbours(s, f)) continue;
                Board b = hole_at(f);
                b.moves = 30;
                const int k = tile_at(b, s);
                for (int i = 0; i < 2; ++i)
                    ASSERT_TRUE(player ? board::play(b, k) != board::Move::ignored : board::slide(b, k));
                Board want = hole_at(f);
                want.moves = player ? 32 : 30;
                EXPECT_EQ(state(b), state(want)) << "tile in " << s;
            }
        }
    }
}

// The move that brings the last tile home says so; every other says moved.
TEST(PlayerClick, ReportsTheMoveThatSolves) {
    const struct {
        const char* rows;
        int tile;
        board::Move want;
    } cases[] = {
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15", 15, board::Move::solved},
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12", 12, board::Move::solved},
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .", 15, board::Move::moved},
        {"1 2 3 4 / 5 6 7 8 / 9 10 . 12 / 13 14 11 15", 11, board::Move::moved},
        {"2 1 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15", 15, board::Move::moved},
    };
    for (const auto& c : cases) {
        Board b = board_text::playing(c.rows);
        EXPECT_EQ(board::play(b, c.tile), c.want) << c.rows << ", tile " << c.tile;
        EXPECT_EQ(b.moves, 1u);
    }
}

// The count itself: its decimal text ("9" to "10") is the window's matter.
TEST(MoveCounter, CountsEachMoveWhilePlaying) {
    for (std::uint64_t start : {0u, 9u, 99u, 41u}) {
        Board b = hole_at(16);
        b.moves = start;
        ASSERT_NE(board::play(b, 15), board::Move::ignored);
        EXPECT_EQ(b.moves, start + 1) << "from " << start;
    }
}

}  // namespace

namespace {

using board::Slide;

struct SlideCase {
    int free;
    Slide d;
    int from;  // the slot whose tile slides in; 0 for none
};

// Every edge and corner, and the row ends that are not neighbours.
const SlideCase kSlideCases[] = {
    {6, Slide::left, 7},   {6, Slide::right, 5}, {6, Slide::up, 10}, {6, Slide::down, 2},
    {1, Slide::left, 2},   {1, Slide::up, 5},    {1, Slide::right, 0}, {1, Slide::down, 0},
    {4, Slide::right, 3},  {4, Slide::left, 0},  {4, Slide::up, 8},  {4, Slide::down, 0},
    {13, Slide::left, 14}, {13, Slide::right, 0}, {13, Slide::down, 9}, {13, Slide::up, 0},
    {16, Slide::right, 15}, {16, Slide::down, 12}, {16, Slide::left, 0}, {16, Slide::up, 0},
    {8, Slide::left, 0},   {9, Slide::right, 0},
};

TEST(ArrowKeys, FindTheTileThatSlidesIntoTheHole) {
    for (const SlideCase& c : kSlideCases) {
        const Board b = hole_at(c.free);
        SCOPED_TRACE(::testing::Message() << "hole in " << c.free << ", direction " << int(c.d));
        const int k = board::tile_sliding(b, c.d);
        EXPECT_EQ(k, c.from ? tile_at(b, c.from) : 0);
        // Whatever it finds, the click rule moves it.
        if (k) {
            Board moved = b;
            EXPECT_NE(board::play(moved, k), board::Move::ignored);
        }
    }
}

}  // namespace
