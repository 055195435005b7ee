// The game under way: the board, its shuffle and the completion check. It
// tells what happened through its signals, and its views (the board, the
// move counter, the shuffle button, the curtain, the speech) listen; none of
// them changes the board, and none asks another view what to show.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

#include "board/board.h"
#include "shell/shuffle_runner.h"

namespace shell {

// A move the player made: tile (1..15) slid from one slot to another (1..16),
// and the game's count of moves after it.
struct PlayedMove {
    int tile = 0;
    int from = 0;
    int to = 0;
    std::uint64_t count = 0;
};

class Game : public QObject {
    Q_OBJECT
public:
    using Source = ShuffleRunner::Source;  // numbers in [0, 1)
    using Sources = std::function<Source()>;  // a source for each shuffle

    // The completion check's period while playing: a solved picture is
    // announced at the next tick, and a move away from home before it leaves
    // nothing to announce.
    static constexpr std::chrono::milliseconds kCompletionPeriod{500};

    // Each shuffle draws from a source that sources makes as it starts.
    explicit Game(Sources sources, QObject* parent = nullptr);

    // Sources uniform in [0, 1), each seeded from the seconds since
    // midnight as its shuffle starts. VAVEDODOV_SHUFFLE_SEED, an unsigned
    // number, seeds each instead, so that a run of the program from a test
    // shuffles the same way every time.
    static Sources clock_sources();

    const board::Board& board() const { return board_; }

    // The shuffle factor as the settings write it (board::parse_factor).
    void set_factor(double factor) { factor_ = factor; }

    // A new game on a new picture: every tile home, the count at 0, ready. A
    // shuffle under way is dropped.
    void new_game();
    // "Zamíchej políčka": only where the button shows (board::can_shuffle);
    // an accessible press reaches a hidden button too.
    void shuffle();
    // A click on tile k (1..16) by a mouse, a key or an accessible press.
    board::Move play(int tile);
    // An arrow key: the tile on the far side of the hole slides in.
    board::Move slide(board::Slide direction);
    // The program ends: no more draws, no more checks.
    void stop();

    // The completion check's tick, every kCompletionPeriod while playing.
    void check_completion();

signals:
    void started();
    void moved(shell::PlayedMove move);
    // A shuffle begins; the board is still as it was, and its draws follow,
    // the first of them before this call returns.
    void shuffle_started();
    // A shuffle still under way after its first draws, each time it has made
    // more of them; percent is the share made so far. shown is true once it
    // has run long enough to show its progress.
    void shuffle_progressed(int percent, bool shown);
    // Every draw made: playing, at 0 moves.
    void shuffle_finished();
    // The picture is whole again: solved, the count kept.
    void completed();

private:
    void follow_phase();

    board::Board board_;
    double factor_ = 1;
    Sources sources_;
    ShuffleRunner shuffler_;
    QTimer completion_check_;
};

}  // namespace shell
