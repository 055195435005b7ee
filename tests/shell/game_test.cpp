// The game tells what happened, in order, and its listeners learn the board
// from it: a new game, the shuffle's start and end, each move with its count,
// and the completion, once.
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/game.h"
#include "tests/support/uniform.h"

namespace shell {
namespace {

// Every event of a game, as text, with the phase the board was in as it came.
struct Heard {
    std::vector<std::string> events;
    explicit Heard(const Game& game) {
        const auto note = [this, &game](std::string what) {
            events.push_back(what + " @" + std::to_string(int(game.board().phase)));
        };
        QObject::connect(&game, &Game::newGame, [note] { note("new"); });
        QObject::connect(&game, &Game::shuffleStarted, [note] { note("shuffle"); });
        QObject::connect(&game, &Game::shuffleFinished, [note] { note("shuffled"); });
        QObject::connect(&game, &Game::completed, [note] { note("complete"); });
        QObject::connect(&game, &Game::moved, [note](const PlayedMove& m) {
            note("move " + std::to_string(m.tile) + " " + std::to_string(m.from) + "->" + std::to_string(m.to) + " #" +
                 std::to_string(m.count));
        });
    }
};

constexpr int ready = int(board::Phase::ready), playing = int(board::Phase::playing),
              solved = int(board::Phase::solved);

// Each shuffle draws tile 12 once (factor 0.005: one draw).
TEST(Game, TellsEachStepOfAGameInOrder) {
    Game game([] { return [] { return (12 - 0.5) / 16; }; });
    game.set_factor(0.005);
    Heard heard(game);
    game.new_game();
    EXPECT_EQ(game.play(12), board::Move::ignored);  // not playing yet: nothing to tell
    game.shuffle();  // tile 12 slides down into the hole
    EXPECT_EQ(game.play(1), board::Move::ignored);  // not beside the hole
    game.check_completion();  // not solved: nothing to tell
    EXPECT_EQ(game.play(12), board::Move::solved);
    game.check_completion();
    game.check_completion();  // told once
    game.shuffle();
    const std::vector<std::string> want{
        "new @" + std::to_string(ready),
        "shuffle @" + std::to_string(ready),  // before the first draw
        "shuffled @" + std::to_string(playing),
        "move 12 16->12 #1 @" + std::to_string(playing),
        "complete @" + std::to_string(solved),
        "shuffle @" + std::to_string(solved),
        "shuffled @" + std::to_string(playing),
    };
    EXPECT_EQ(heard.events, want);
    EXPECT_EQ(game.board().moves, 0u);
}

TEST(Game, ArrowsMoveTheTileBesideTheHole) {
    Game game([] { return [] { return 0.0; }; });  // tile 1, which never moves from home
    game.set_factor(0);
    Heard heard(game);
    game.new_game();
    game.shuffle();
    EXPECT_EQ(game.slide(board::Slide::left), board::Move::ignored);  // nothing right of the corner
    EXPECT_EQ(game.slide(board::Slide::right), board::Move::moved);   // tile 15 slides right
    EXPECT_EQ(game.slide(board::Slide::down), board::Move::moved);    // tile 11 slides down
    EXPECT_EQ(heard.events.back(), "move 11 11->15 #2 @" + std::to_string(playing));
}

// The check runs by itself while playing.
TEST(Game, TheCompletionCheckTicksWhilePlaying) {
    Game game([] { return [] { return 0.0; }; });
    game.set_factor(0);
    game.new_game();
    game.shuffle();
    game.play(15);
    game.play(15);  // home again
    QEventLoop loop;
    QObject::connect(&game, &Game::completed, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);  // a broken check ends the wait
    loop.exec();
    EXPECT_EQ(game.board().phase, board::Phase::solved);
}

// A new game drops a shuffle under way: no draw more, and no end to tell.
TEST(Game, ANewGameDropsALongShuffle) {
    Game game([] { return std::function<double()>(support::Uniform(3)); });
    game.set_factor(1e9);
    Heard heard(game);
    game.new_game();
    game.shuffle();
    ASSERT_EQ(game.board().phase, board::Phase::shuffling);
    game.new_game();
    // The shuffle's next slice would come from a zero timer, before this one.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(board::solved(game.board()));
    EXPECT_EQ(game.board().phase, board::Phase::ready);
    EXPECT_EQ(heard.events.back(), "new @" + std::to_string(ready));
}

}  // namespace
}  // namespace shell
