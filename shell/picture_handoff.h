// On Windows, a start of the game with pictures hands them to a game that is
// already running, when there is one, and ends: Explorer starts the game once
// for each photo of a selection, and the photos are to play as one list in
// one window. Every game takes what later starts hand it.
//
// One named mutex orders the starts of a session: the start that holds it
// looks for a running game (a message-only window of a class of our own)
// and hands over its pictures, or, finding none, keeps the mutex until its
// own window takes hand-overs, so that the starts behind it find that one.
//
// Elsewhere a file manager starts the game once with all the photos chosen:
// every start is a game of its own, and nothing is handed over.
#pragma once

#include <QMetaObject>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace shell {

class MainWindow;

class PictureHandoff {
public:
    // With paths, hands them to a running game if there is one. Without, a
    // start of its own, handing over nothing.
    explicit PictureHandoff(const QStringList& paths);
    ~PictureHandoff();
    PictureHandoff(const PictureHandoff&) = delete;
    PictureHandoff& operator=(const PictureHandoff&) = delete;

    // True when a running game took the paths: this start has nothing to do.
    bool handed_over() const { return handed_over_; }

    // From now on, later starts hand their paths to window, until the
    // application is about to quit (a game on its way out takes no more: a
    // start then plays its own); unless another game takes them already. A
    // start with paths gathers the photos opened together with its own.
    void receive(MainWindow& window);

private:
    struct Session;  // the system's side: the mutex and the window that receives

    bool handed_over_ = false;
    std::unique_ptr<Session> session_;
    QMetaObject::Connection quitting_;
};

}  // namespace shell
