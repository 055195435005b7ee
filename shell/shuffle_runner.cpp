/*
 * Runs a shuffle in time slices on the caller's event loop, so that other events are handled in
 * between. start() runs the first slice itself, and each unfinished slice reports progress and
 * arms resume_ for the next. A null board_ means that no shuffle is under way.
 */
#include "shell/shuffle_runner.h"

#include <cmath>

namespace shell {

namespace {

using Clock = std::chrono::steady_clock;

// Draws between two looks at the clock: a fraction of a millisecond.
constexpr std::uint64_t kDrawsBetweenLooks = 1 << 14;

}  // namespace

ShuffleRunner::ShuffleRunner() {
    resume_.setSingleShot(true);
    resume_.setInterval(0);
    connect(&resume_, &QTimer::timeout, this, [this] { run_slice(slice); });
}

ShuffleRunner::~ShuffleRunner() { abandon(); }

void ShuffleRunner::start(board::Board& b, board::Shuffle draws, Source next, Progress progress,
                          std::function<void()> done) {
    abandon();
    board_ = &b;
    shuffle_ = draws;
    next_ = std::move(next);
    progress_ = std::move(progress);
    done_ = std::move(done);
    started_ = Clock::now();
    run_slice(first_slice);
}

void ShuffleRunner::abandon() {
    resume_.stop();
    board_ = nullptr;
    next_ = nullptr;
    progress_ = nullptr;
    done_ = nullptr;
}

void ShuffleRunner::run_slice(std::chrono::milliseconds budget) {
    if (!board_) return;
    const auto slice_start = Clock::now();
    // The clock is read only after a batch, so even a spent budget gets one batch done.
    do shuffle_.run(*board_, kDrawsBetweenLooks, next_);
    while (!shuffle_.done() && Clock::now() - slice_start < budget);
    if (shuffle_.done()) {
        finish();
        return;
    }
    const double share = double(shuffle_.made) / double(shuffle_.total);  // total > made here
    // Calls a copy, since the one told may abandon the shuffle and so clear progress_.
    if (Progress tell = progress_) tell(int(std::floor(share * 100)), Clock::now() - started_ >= quiet);
    if (board_) resume_.start();  // unless the one told ended the shuffle
}

void ShuffleRunner::finish() {
    board::finish_shuffle(*board_);
    // Moved out before abandon() clears it, and called last so that it can start another shuffle.
    std::function<void()> done = std::move(done_);
    abandon();
    if (done) done();
}

}  // namespace shell
