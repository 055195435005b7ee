// The shuffle: the factor as the settings give it, the number of draws, and
// the draws going through the move rule, never counted.
#include "board/board.h"
#include "tests/board/board_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

using board::Board;
using board_text::draw_of;
using board_text::rows;

// Draws the tiles of a script in order, then tile 16, which never moves; it
// notes the count and the phase as each draw is made.
class Script {
public:
    Script(const Board& b, std::vector<int> tiles) : b_(b), tiles_(std::move(tiles)) {}

    double operator()() {
        seen_moves.push_back(b_.moves);
        all_shuffling = all_shuffling && b_.phase == board::Phase::shuffling;
        const std::size_t i = seen_moves.size() - 1;
        return draw_of(i < tiles_.size() ? tiles_[i] : board::kEmptyTile);
    }

    std::vector<std::uint64_t> seen_moves;  // the count before each draw
    bool all_shuffling = true;              // the phase at every draw

private:
    const Board& b_;
    std::vector<int> tiles_;
};

TEST(Shuffle, DrawnTileCoversEachSixteenth) {
    const struct {
        double r;
        int tile;
    } cases[] = {
        {0.0, 1},           {0.0624, 1},  {1.0 / 16, 2}, {0.5, 9},
        {15.0 / 16, 16},    {std::nextafter(1.0, 0.0), 16},
    };
    for (const auto& c : cases) EXPECT_EQ(board::drawn_tile(c.r), c.tile) << c.r;
}

// The factor text of the settings, the factor it gives and the draws that
// one shuffle makes with it. Text that is not a finite number counts as 1.
TEST(Shuffle, FactorGivesItsNumberOfDraws) {
    const struct {
        const char* text;
        double factor;
        std::uint64_t draws;
    } cases[] = {
        {"0", 0.0, 0},        {"1", 1.0, 200},     {"1.003", 1.003, 200}, {"1.5", 1.5, 300},
        {"0.005", 0.005, 1},  {"0.004", 0.004, 0}, {"abc", 1.0, 200},     {"", 1.0, 200},
        {" 2 ", 2.0, 400},    {"1,5", 1.0, 200},   {"inf", 1.0, 200},     {"nan", 1.0, 200},
        {"-1", -1.0, 0},      {"+2", 2.0, 400},    {"1e1", 10.0, 2000},   {"+-2", 1.0, 200},
        {"2x", 1.0, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        const double factor = board::parse_factor(c.text);
        EXPECT_EQ(factor, c.factor);
        EXPECT_EQ(board::draw_count(factor), c.draws);

        Board b;
        board::new_game(b);
        std::uint64_t draws = 0;
        board::shuffle(b, factor, [&] { return board_text::draw_of(++draws % 16 + 1); });
        EXPECT_EQ(draws, c.draws);
    }
}

// Tile 15 moves right, 11 down, 16 is ignored, 1 stands far away, 12 moves
// left, 8 down, and 9 is refused at the row's start.
const std::vector<int> kScript = {15, 11, 16, 1, 12, 8, 9};
constexpr const char* kScriptEnd = "1 2 3 4 / 5 6 7 . / 9 10 12 8 / 13 14 11 15";

TEST(Shuffle, EveryDrawGoesThroughTheMoveRule) {
    Board b;
    board::new_game(b);
    Script source(b, kScript);
    board::shuffle(b, 1.0, source);

    EXPECT_EQ(rows(b), kScriptEnd);
    EXPECT_EQ(b.hole, 8);
    EXPECT_EQ(source.seen_moves.size(), 200u);
    EXPECT_TRUE(source.all_shuffling);
    EXPECT_EQ(board_text::state(b), std::string(kScriptEnd) + " | hole 8 | moves 0 | playing");
}

// The draws are no moves of the player's: a new shuffle of a solved game
// keeps that game's count through the draws, and the new game starts at 0.
TEST(Shuffle, DrawsAreNeverCounted) {
    for (bool from_solved : {false, true}) {
        Board b;
        board::new_game(b);
        if (from_solved) {
            board::shuffle(b, 0.0, [] { return 0.0; });
            b.moves = 42;
            board::complete(b);
        }
        Script source(b, kScript);
        board::shuffle(b, 1.0, source);

        ASSERT_EQ(source.seen_moves.size(), 200u);
        for (std::size_t i = 0; i < source.seen_moves.size(); ++i)
            ASSERT_EQ(source.seen_moves[i], from_solved ? 42u : 0u) << "before draw " << i + 1;
        EXPECT_EQ(rows(b), kScriptEnd);
        EXPECT_EQ(b.moves, 0u);
        EXPECT_EQ(b.phase, board::Phase::playing);
    }
}

// A shuffle run in slices makes the draws of one go, in the same order: from
// the same seed, the same board, whatever the slices.
TEST(Shuffle, SlicesGiveTheBoardOfOneGo) {
    constexpr double factor = 37.5;  // 7500 draws
    Board whole;
    board::new_game(whole);
    board_text::Uniform one_go(2024);
    board::shuffle(whole, factor, one_go);

    const std::uint64_t slices[] = {1, 7, 200, 4096, 7499, 7500, 1u << 20};
    for (std::uint64_t slice : slices) {
        SCOPED_TRACE(slice);
        Board b;
        board::new_game(b);
        board_text::Uniform source(2024);
        board::Shuffle s = board::start_shuffle(b, factor);
        ASSERT_EQ(s.total, 7500u);
        std::uint64_t runs = 0;
        while (!s.done()) {
            EXPECT_EQ(b.phase, board::Phase::shuffling);
            s.run(b, slice, source);
            ++runs;
        }
        EXPECT_EQ(runs, (7500 + slice - 1) / slice);
        board::finish_shuffle(b);
        EXPECT_EQ(board_text::state(b), board_text::state(whole));
        EXPECT_EQ(source.engine(), one_go.engine());  // no draw more, none less
    }
}

}  // namespace
