// Runs the game's shuffle from the event loop, a slice at a time, so that
// the window keeps answering while a huge factor shuffles.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

#include "board/board.h"

namespace shell {

class ShuffleRunner : public QObject {
    Q_OBJECT
public:
    using Source = std::function<double()>;  // numbers in [0, 1)
    // The share of the draws made so far, in percent, after a slice that
    // left draws to make; shown once the shuffle has run for quiet.
    using Progress = std::function<void(int percent, bool shown)>;

    // Time the draws may hold the event loop at one go: under a frame, and
    // two frames for the first slice, inside the click, which a shuffle of
    // an ordinary factor (up to some 10,000) does not outlast.
    static constexpr std::chrono::milliseconds slice{10};
    static constexpr std::chrono::milliseconds first_slice{30};
    // A shuffle still running after this shows its progress on the curtain.
    static constexpr std::chrono::milliseconds quiet{300};

    ShuffleRunner();
    ~ShuffleRunner() override;

    // Runs the draws of a shuffle that board::start_shuffle began on b, from
    // next: the first slice inside this call, the rest from the event loop.
    // Once every draw is made the game starts (board::finish_shuffle) and
    // done runs; a shuffle that fits in one slice ends before this returns.
    // b must outlive the shuffle.
    void start(board::Board& b, board::Shuffle draws, Source next, Progress progress, std::function<void()> done);

    // Drops the shuffle under way, if any: no further draw, done does not
    // run, and the board stays as the draws so far left it.
    void abandon();

private:
    void run_slice(std::chrono::milliseconds budget);
    void finish();

    board::Board* board_ = nullptr;  // set while a shuffle runs
    board::Shuffle shuffle_;
    Source next_;
    Progress progress_;
    std::function<void()> done_;
    std::chrono::steady_clock::time_point started_;
    QTimer resume_;  // zero interval: the next slice, once pending events are handled
};

}  // namespace shell
