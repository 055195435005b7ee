// Random play: whatever the state and whatever is clicked, the board stays a
// board, and every shuffle leaves one that can be solved.
#include "board/board.h"
#include "tests/board/board_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <utility>

namespace {

using board::Board;
using board_text::rows;
using board_text::solvable;
using board_text::state;

// Sixteen tiles on sixteen distinct slots, and the hole the slot of the
// empty tile.
testing::AssertionResult holds_invariants(const Board& b) {
    std::set<int> slots;
    for (int k = 1; k <= board::kTiles; ++k) {
        const int s = b.slot[k];
        if (s < 1 || s > board::kTiles)
            return testing::AssertionFailure() << "tile " << k << " in slot " << s << ": " << state(b);
        slots.insert(s);
    }
    if (slots.size() != board::kTiles)
        return testing::AssertionFailure() << "two tiles share a slot: " << state(b);
    if (b.hole != b.slot[board::kEmptyTile])
        return testing::AssertionFailure() << "the hole is not the empty tile's slot: " << state(b);
    return testing::AssertionSuccess();
}

// Any layout at all, solvable or not, in any phase, with any count.
Board random_state(board_text::Uniform& rng) {
    auto& gen = rng.engine();
    std::array<int, board::kTiles> slots{};
    std::iota(slots.begin(), slots.end(), 1);
    std::shuffle(slots.begin(), slots.end(), gen);
    Board b;
    for (int k = 1; k <= board::kTiles; ++k) b.slot[k] = slots[k - 1];
    b.hole = b.slot[board::kEmptyTile];
    b.phase = gen() % 2 == 0 ? board::Phase::playing : board::Phase(gen() % 5);
    b.moves = gen() % 1000;
    return b;
}

// A click moves tile k and the empty tile and nothing else, only while
// playing; it counts what it moves, says whether it solved the picture, and
// never turns a solvable layout into an unsolvable one or back.
testing::AssertionResult click_is_a_move(const Board& before, const Board& after, int k, board::Move move) {
    const bool moved = move != board::Move::ignored;
    if (moved && before.phase != board::Phase::playing)
        return testing::AssertionFailure() << "a move outside play";
    if ((move == board::Move::solved) != (moved && board::solved(after)))
        return testing::AssertionFailure() << "click of " << k << " misreported the solved picture";
    for (int j = 1; j < board::kEmptyTile; ++j)
        if (j != k && after.slot[j] != before.slot[j])
            return testing::AssertionFailure() << "tile " << j << " moved on a click of " << k;
    const bool changed = after.slot != before.slot || after.hole != before.hole;
    if (changed != moved) return testing::AssertionFailure() << "click of " << k << " reported " << moved;
    const std::uint64_t count = before.moves + (moved ? 1 : 0);
    if (after.moves != count) return testing::AssertionFailure() << "count " << after.moves << ", want " << count;
    if (solvable(after) != solvable(before)) return testing::AssertionFailure() << "solvability changed";
    return testing::AssertionSuccess();
}

TEST(Invariants, CheckerTellsSolvableFromUnsolvable) {
    const struct {
        const char* rows;
        bool solvable;
    } cases[] = {
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .", true},
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12", true},
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 15 14 .", false},
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15", true},
        {"2 1 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15", false},
        {". 1 2 3 / 5 6 7 4 / 9 10 11 8 / 13 14 15 12", true},
        {". 2 1 3 / 5 6 7 4 / 9 10 11 8 / 13 14 15 12", false},
    };
    for (const auto& c : cases) EXPECT_EQ(solvable(board_text::playing(c.rows)), c.solvable) << c.rows;
}

TEST(Invariants, HoldAfterRandomClicksFromRandomStates) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        board_text::Uniform rng(seed);
        Board b = random_state(rng);
        ASSERT_TRUE(holds_invariants(b)) << "seed " << seed;
        for (int i = 0; i < 2000; ++i) {
            const Board before = b;
            const int k = board::drawn_tile(rng());
            const board::Move move = board::play(b, k);
            ASSERT_TRUE(holds_invariants(b)) << "seed " << seed << ", click " << i << " on " << k;
            ASSERT_TRUE(click_is_a_move(before, b, k, move))
                << "seed " << seed << ", click " << i << ": " << state(before) << " -> " << state(b);
        }
    }
}

TEST(Invariants, EveryShuffledBoardIsSolvable) {
    int unsolved = 0;
    for (std::uint64_t seed = 1; seed <= 500; ++seed) {
        board_text::Uniform rng(seed);
        Board b;
        board::new_game(b);
        board::shuffle(b, 0.5 + static_cast<double>(seed % 20) / 4, rng);
        ASSERT_TRUE(holds_invariants(b)) << "seed " << seed;
        ASSERT_TRUE(solvable(b)) << "seed " << seed << ": " << rows(b);
        unsolved += !board::solved(b);
    }
    // The run must really move tiles, or solvability would prove nothing.
    EXPECT_GT(unsolved, 450);
}

}  // namespace
