// The new game, the completion check and the phases of a game.
#include "board/board.h"
#include "tests/board/board_text.h"

#include <gtest/gtest.h>

namespace {

using board::Board;
using board::Phase;
using board_text::playing;
using board_text::rows;
using board_text::state;

constexpr const char* kSolved = "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .";
constexpr const char* kScrambled = "5 1 3 4 / 9 2 7 8 / 14 6 . 12 / 13 10 11 15";

TEST(BoardReset, StartsInIntroWithTheSolvedLayout) {
    const Board b;
    EXPECT_EQ(state(b), std::string(kSolved) + " | hole 16 | moves 0 | intro");
}

TEST(NewGame, GivesTheReadyPhaseFromAnyPhase) {
    Board solved = playing(kSolved);
    solved.moves = 40;
    board::complete(solved);
    Board mid_game = playing(kScrambled);
    mid_game.moves = 7;
    Board shuffling = playing(kScrambled);
    shuffling.phase = Phase::shuffling;
    const Board starts[] = {Board{}, mid_game, solved, shuffling};

    for (const Board& start : starts) {
        Board b = start;
        board::new_game(b);
        EXPECT_EQ(state(b), std::string(kSolved) + " | hole 16 | moves 0 | ready") << "from " << state(start);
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

TEST(Completion, DueOnlyWhilePlaying) {
    const struct {
        const char* rows;
        Phase phase;
        bool due;
    } cases[] = {
        {kSolved, Phase::playing, true},    {kSolved, Phase::ready, false},
        {kSolved, Phase::shuffling, false}, {kSolved, Phase::solved, false},
        {kSolved, Phase::intro, false},     {kScrambled, Phase::playing, false},
    };
    for (const auto& c : cases) {
        Board b = playing(c.rows);
        b.phase = c.phase;
        EXPECT_EQ(board::completion_due(b), c.due) << state(b);
    }
}

// The announced completion: solved, the count kept, nothing more due, and
// clicks ignored.
TEST(Completion, CompleteEndsTheGame) {
    Board b = playing("1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15");
    b.moves = 22;
    ASSERT_EQ(board::play(b, 15), board::Move::solved);
    ASSERT_TRUE(board::completion_due(b));

    board::complete(b);
    EXPECT_EQ(state(b), std::string(kSolved) + " | hole 16 | moves 23 | solved");
    EXPECT_FALSE(board::completion_due(b));
    EXPECT_EQ(board::play(b, 15), board::Move::ignored);
    EXPECT_TRUE(board::can_shuffle(b));
}

// A move away from home before the check comes leaves nothing to announce.
TEST(Completion, AMoveAwayBeforeTheCheckCancelsIt) {
    Board b = playing("1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 . 15");
    ASSERT_EQ(board::play(b, 15), board::Move::solved);
    ASSERT_EQ(board::play(b, 12), board::Move::moved);
    EXPECT_FALSE(board::completion_due(b));
    EXPECT_EQ(b.phase, Phase::playing);
}

// The count shows once a game has begun, and stays through the shuffle of a
// solved picture until the new game starts at 0.
TEST(Phases, TheCountShowsFromTheFirstGameOn) {
    Board b;
    EXPECT_FALSE(board::count_shown(b));  // the intro
    board::new_game(b);
    EXPECT_FALSE(board::count_shown(b));  // laid out, the button waiting
    board::Shuffle s = board::start_shuffle(b, 1.0);
    EXPECT_FALSE(board::count_shown(b));  // the first game's shuffle, nothing counted yet
    s.run(b, s.total, [] { return 0.0; });
    board::finish_shuffle(b);
    EXPECT_TRUE(board::count_shown(b));
    b.moves = 7;
    b.phase = Phase::solved;
    EXPECT_TRUE(board::count_shown(b));
    board::start_shuffle(b, 1.0);
    EXPECT_TRUE(board::count_shown(b));  // the last count, 7, until the new game
    b.moves = 0;
    EXPECT_FALSE(board::count_shown(b));
}

// A whole game as the window drives it, phase by phase.
TEST(Phases, FollowTheRoadOfAGame) {
    Board b;
    ASSERT_EQ(b.phase, Phase::intro);
    EXPECT_FALSE(board::can_shuffle(b));

    board::new_game(b);
    ASSERT_EQ(b.phase, Phase::ready);
    EXPECT_EQ(board::play(b, 15), board::Move::ignored);

    // A factor of 0 makes no draws: the game starts solved, at 0.
    board::shuffle(b, 0.0, [] { return 0.0; });
    EXPECT_EQ(b.phase, Phase::playing);
    EXPECT_EQ(rows(b), kSolved);
    ASSERT_TRUE(board::completion_due(b));
    board::complete(b);
    EXPECT_EQ(b.phase, Phase::solved);

    // Shuffle again: one draw of tile 12 moves it down.
    board::shuffle(b, 0.005, [] { return board_text::draw_of(12); });
    EXPECT_EQ(b.phase, Phase::playing);
    EXPECT_EQ(rows(b), "1 2 3 4 / 5 6 7 8 / 9 10 11 . / 13 14 15 12");
    EXPECT_FALSE(board::completion_due(b));
    EXPECT_EQ(board::play(b, 11), board::Move::moved);
    EXPECT_EQ(b.moves, 1u);

    board::new_game(b);
    EXPECT_EQ(b.phase, Phase::ready);
    EXPECT_EQ(rows(b), kSolved);
}

}  // namespace
