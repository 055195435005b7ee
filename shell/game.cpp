#include "shell/game.h"

#include <QTime>

#include <bit>
#include <memory>
#include <random>

namespace shell {

Game::Game(Sources sources, QObject* parent) : QObject(parent), sources_(std::move(sources)) {
    completion_check_.setInterval(kCompletionPeriod);
    connect(&completion_check_, &QTimer::timeout, this, &Game::check_completion);
}

Game::Sources Game::clock_sources() {
    return [] {
        bool fixed = false;
        const qulonglong seed = qEnvironmentVariable("VAVEDODOV_SHUFFLE_SEED").toULongLong(&fixed);
        const double seconds = QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
        auto gen = std::make_shared<std::mt19937_64>(fixed ? seed : std::bit_cast<std::uint64_t>(seconds));
        return Source([gen] { return double((*gen)() >> 11) * 0x1.0p-53; });
    };
}

void Game::new_game() {
    shuffler_.abandon();
    board::new_game(board_);
    follow_phase();
    emit started();
}

void Game::shuffle() {
    if (!board::can_shuffle(board_)) return;
    emit shuffle_started();
    const board::Shuffle draws = board::start_shuffle(board_, factor_);
    shuffler_.start(
        board_, draws, sources_(),
        [this](int percent, bool shown) { emit shuffle_progressed(percent, shown); },
        [this] {
            follow_phase();
            emit shuffle_finished();
        });
}

board::Move Game::play(int tile) {
    const int from = board_.slot[std::size_t(tile)];
    const board::Move result = board::play(board_, tile);
    if (result != board::Move::ignored)
        emit moved({tile, from, board_.slot[std::size_t(tile)], board_.moves});
    return result;
}

board::Move Game::slide(board::Slide direction) {
    const int tile = board::tile_sliding(board_, direction);
    return tile ? play(tile) : board::Move::ignored;
}

void Game::stop() {
    shuffler_.abandon();
    completion_check_.stop();
}

// The board is solved before anyone hears of it: a listener may show a modal
// box, whose own event loop may run another tick (nothing more to announce)
// or start a new game; what is shown afterwards is drawn from the board as it
// is then.
void Game::check_completion() {
    if (!board::completion_due(board_)) return;
    board::complete(board_);
    follow_phase();
    emit completed();
}

// The check runs while playing, and only then.
void Game::follow_phase() {
    if (board_.phase != board::Phase::playing) completion_check_.stop();
    else if (!completion_check_.isActive()) completion_check_.start();
}

}  // namespace shell
