// On Windows, a start of the game with pictures hands them to a game that is
// already running, when there is one, and ends: Explorer starts the game once
// for each photo of a selection, and the photos are to play as one list in
// one window. Every game takes what later starts hand it.
//
// One named mutex orders the starts of a session: the start that holds it
// looks for a running game (a message-only window of a class of our own)
// and hands over its pictures, or, finding none, keeps the mutex until its
// own window takes hand-overs, so that the starts behind it find that one.
#pragma once

#ifdef _WIN32

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace shell {

class PictureHandoff {
public:
    // Gets what another start handed over, on the window's thread: when that
    // start was made, its current folder, and its paths as it was given them.
    using Take = std::function<void(std::int64_t order, QString folder, QStringList paths)>;

    // With paths, hands them to a running game if there is one. Without, a
    // start of its own, handing over nothing.
    explicit PictureHandoff(const QStringList& paths);
    ~PictureHandoff();
    PictureHandoff(const PictureHandoff&) = delete;
    PictureHandoff& operator=(const PictureHandoff&) = delete;

    // True when a running game took the paths: this start has nothing to do.
    bool handed_over() const { return handed_over_; }
    // When this start was made, in the system's ticks: what orders the starts.
    std::int64_t order() const { return order_; }

    // From now on, later starts hand their paths to take, until this is gone;
    // unless another game takes them already.
    void receive(Take take);
    // Takes no more hand-overs: a later start finds no game and plays alone.
    void stop();

    struct Receiver;  // the message-only window's side

private:
    void release();

    bool handed_over_ = false;
    std::int64_t order_ = 0;
    // The session's mutex, held from the start until receive() when no
    // other game takes hand-overs.
    void* mutex_ = nullptr;
    std::unique_ptr<Receiver> receiver_;
};

}  // namespace shell

#endif
