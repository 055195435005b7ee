// Runs the main window's shuffle from the event loop, a slice at a time, so
// that the window keeps answering while a huge factor shuffles.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

#include "board/board.h"

class QLabel;
class QWidget;

namespace shell {

class ShuffleRunner : public QObject {
    Q_OBJECT
public:
    using Source = std::function<double()>;  // numbers in [0, 1)

    // Time the draws may hold the event loop at one go: under a frame, and
    // two frames for the first slice, inside the click, which a shuffle of
    // an ordinary factor (up to some 10,000) does not outlast.
    static constexpr std::chrono::milliseconds slice{10};
    static constexpr std::chrono::milliseconds first_slice{30};
    // A shuffle still running after this shows its progress on the curtain.
    static constexpr std::chrono::milliseconds quiet{300};

    ShuffleRunner();
    ~ShuffleRunner() override;

    // Starts the shuffle of b with factor, its draws from next: the button is
    // hidden at once, the first slice runs inside this call, and the rest
    // from the event loop. Once every draw is made the game starts
    // (board::finish_shuffle) and done runs; a shuffle that fits in one slice
    // ends before this returns. b and curtain must outlive the shuffle.
    void start(board::Board& b, double factor, Source next, QWidget* curtain, std::function<void()> done);

    // Drops the shuffle under way, if any: no further draw, done does not
    // run, and the board stays as the draws so far left it.
    void abandon();

    bool running() const { return board_ != nullptr; }

private:
    void run_slice(std::chrono::milliseconds budget);
    void show_progress();
    void finish();

    board::Board* board_ = nullptr;  // set while a shuffle runs
    board::Shuffle shuffle_;
    Source next_;
    std::function<void()> done_;
    QPointer<QWidget> curtain_;
    QPointer<QLabel> progress_;  // a child of the curtain, made when first needed
    std::chrono::steady_clock::time_point started_;
    QTimer resume_;  // zero interval: the next slice, once pending events are handled
};

}  // namespace shell
