// The game's start: the window comes up in time whatever the game folder's
// reads do, and the program's end does not wait for a read either.
#pragma once

#include <QObject>
#include <QStringList>

#include <chrono>

#include "files/startup.h"
#include "shell/builtin.h"
#include "shell/worker.h"

namespace shell {

class MainWindow;

// How long the window waits at most for the game folder's files before it
// shows: the settings, the list and the pictures or folders named on the
// command line. Reading them takes milliseconds; a share that went away may
// never answer.
inline constexpr std::chrono::milliseconds kStartupBound{1500};

// The reading of the game folder's files for one start, and the showing of
// its window.
class GameStart : public QObject {
public:
    // Begins reading the game folder's files off the window's thread
    // (paths: the pictures and folders named on the command line), so that
    // the read overlaps the making of the window. With decode_pictures, the
    // program's own pictures are decoded beside it, never behind a read that
    // does not return, and given to the window as they come (take_pictures).
    explicit GameStart(QStringList paths, bool decode_pictures = false, QObject* parent = nullptr);

    // Shows window: with the files applied, once they are read, a message
    // about the settings first; or, once bound has passed without them, in
    // its intro, applying them whenever they come. Once only, before the
    // event loop runs, which brings the files; window must outlive this
    // object's use of it, as its parent does.
    void show(MainWindow& window, std::chrono::milliseconds bound = kStartupBound);

private:
    void read_files(QStringList paths);
    void arrived(files::StartupFiles files);
    void show_now();

    Worker worker_;           // the files
    Worker picture_worker_;   // the program's own pictures
    MainWindow* window_ = nullptr;
    bool shown_ = false;
};

// How long the program's end waits at most for the lines of the standard
// error output still queued: they take microseconds to write, unless nobody
// reads them.
inline constexpr std::chrono::milliseconds kErrorOutputBound{300};

// A start of window by a GameStart of its own, which ends with it.
void start_game(MainWindow& window, QStringList paths, std::chrono::milliseconds bound = kStartupBound);

// The end of the program, given the status its event loop ended with: joins
// the reading threads that are done, each ending as a thread should, and
// gives status back. One still in a read (a share that went away) is left to
// the system: the process then ends at once with status, without the static
// destructors that the thread might meet if its read returned meanwhile.
// The lines queued for the standard error output are written first, within
// kErrorOutputBound; should they not all go, the process ends at once too.
int finish(int status);

}  // namespace shell
