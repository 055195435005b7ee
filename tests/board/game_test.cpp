// The board reset, the new game, the completion check and the phases that
// the four flags give.
#include "board.h"
#include "board_text.h"

#include <gtest/gtest.h>

namespace {

using board::Board;
using board::Phase;
using board_text::playing;
using board_text::rows;
using board_text::state;

constexpr const char* kSolved = "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .";
constexpr const char* kScrambled = "5 1 3 4 / 9 2 7 8 / 14 6 . 12 / 13 10 11 15";

TEST(BoardReset, HomePositionsAreTheTwipGrid) {
    const int coords[] = {100, 1900, 3700, 5500};
    for (int s = 1; s <= 16; ++s) {
        const board::Point want{coords[(s - 1) % 4], coords[(s - 1) / 4]};
        EXPECT_EQ(board::home(s), want) << "slot " << s;
    }
    EXPECT_EQ(board::image_offset(1), (board::Point{1, 1}));
    EXPECT_EQ(board::image_offset(8), (board::Point{-5399, -1799}));
    EXPECT_EQ(board::image_offset(14), (board::Point{-1799, -5399}));
}

TEST(BoardReset, StartsInIntroWithTheSolvedLayout) {
    const Board b;
    EXPECT_EQ(state(b), std::string(kSolved) + " | free 16 | empty 16 | moves 0 | intro");
    EXPECT_EQ(board::phase(b), Phase::intro);
}

// The reset lays the tiles out and touches nothing else: counter, its
// visibility, the button and completionCheck stay as they were.
TEST(BoardReset, SlozeniObrazkuPutsEveryTileHome) {
    Board b = playing(kScrambled);
    b.moves = 12;
    board::lay_out_solved(b);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(b.slot[k], k);
        EXPECT_EQ(b.position(k), board::home(k));
    }
    EXPECT_EQ(state(b), std::string(kSolved) + " | free 16 | empty 16 | moves 12 | timer counter");
}

TEST(NewGame, GivesTheReadyPhaseFromAnyPhase) {
    Board solved = playing(kSolved);
    solved.moves = 40;
    board::finish_completion(solved);
    Board mid_game = playing(kScrambled);
    mid_game.moves = 7;
    const Board starts[] = {Board{}, mid_game, solved};

    for (const Board& start : starts) {
        Board b = start;
        board::new_game(b);
        EXPECT_EQ(state(b), std::string(kSolved) + " | free 16 | empty 16 | moves 0 | button")
            << "from " << state(start);
        EXPECT_EQ(board::phase(b), Phase::ready);
        EXPECT_FALSE(board::completion_due(b));
    }
}

TEST(Completion, SolvedOnlyWhenEveryTileIsHome) {
    const struct {
        const char* rows;
        bool solved;
    } cases[] = {
        {kSolved, true},
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15", false},
        {"1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12", false},
        {"2 1 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .", false},
        {". 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 1", false},
        {kScrambled, false},
    };
    for (const auto& c : cases) EXPECT_EQ(board::solved(playing(c.rows)), c.solved) << c.rows;
}

TEST(Completion, DueOnlyWhileTheCompletionCheckRuns) {
    const struct {
        const char* rows;
        bool timer_on;
        bool due;
    } cases[] = {
        {kSolved, true, true},
        {kSolved, false, false},
        {kScrambled, true, false},
        {kScrambled, false, false},
    };
    for (const auto& c : cases) {
        Board b = playing(c.rows);
        b.timer_on = c.timer_on;
        EXPECT_EQ(board::completion_due(b), c.due) << c.rows << (c.timer_on ? ", timer on" : ", timer off");
    }
}

// After the announcement: completionCheck off, the button back, the count kept, no
// second announcement, and clicks ignored.
TEST(Completion, FinishStopsPollingAndShowsTheButton) {
    Board b = playing("1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15");
    b.moves = 22;
    ASSERT_TRUE(board::click(b, 15));
    ASSERT_TRUE(board::completion_due(b));

    board::finish_completion(b);
    EXPECT_EQ(state(b), std::string(kSolved) + " | free 16 | empty 16 | moves 23 | button counter");
    EXPECT_EQ(board::phase(b), Phase::solved);
    EXPECT_FALSE(board::completion_due(b));
    EXPECT_FALSE(board::click(b, 15));
}

// A whole game as the window drives it, phase by phase.
TEST(Phases, FollowTheRoadOfAGame) {
    Board b;
    ASSERT_EQ(board::phase(b), Phase::intro);

    board::new_game(b);
    ASSERT_EQ(board::phase(b), Phase::ready);
    EXPECT_FALSE(board::click(b, 15));

    // A factor of 0 makes no draws: the game starts solved, at 0.
    board::shuffle(b, 0.0, [] { return 0.0; });
    EXPECT_EQ(board::phase(b), Phase::playing);
    EXPECT_EQ(rows(b), kSolved);
    ASSERT_TRUE(board::completion_due(b));
    board::finish_completion(b);
    EXPECT_EQ(board::phase(b), Phase::solved);

    // Shuffle again: one draw of tile 12 moves it down.
    board::shuffle(b, 0.005, [] { return board_text::draw_of(12); });
    EXPECT_EQ(board::phase(b), Phase::playing);
    EXPECT_EQ(rows(b), "1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12");
    EXPECT_FALSE(board::completion_due(b));
    EXPECT_TRUE(board::click(b, 11));
    EXPECT_EQ(b.moves, 1u);

    board::new_game(b);
    EXPECT_EQ(board::phase(b), Phase::ready);
    EXPECT_EQ(rows(b), kSolved);
}

}  // namespace
