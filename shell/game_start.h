// The game's start: the window comes up in time whatever the game folder's
// reads do.
#pragma once

#include <QStringList>

#include <chrono>

namespace shell {

class MainWindow;

// How long the window waits at most for the game folder's files before it
// shows: the settings, the list and the pictures or folders named on the
// command line. Reading them takes milliseconds; a share that went away may
// never answer.
inline constexpr std::chrono::milliseconds startup_bound{1500};

// Reads the game folder's files for window (paths: the pictures and folders
// named on the command line) off the window's thread and shows the window:
// with the files applied once they are read, a message about the settings
// first; or, once bound has passed without them, in its intro, applying them
// whenever they come. The read is the window's: it ends with it.
void start_game(MainWindow& window, QStringList paths, std::chrono::milliseconds bound = startup_bound);

}  // namespace shell
