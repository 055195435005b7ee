#include "shell/game_start.h"

#include <QTimer>

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "shell/console.h"
#include "shell/main_window.h"
#include "shell/startup_data.h"

namespace shell {

GameStart::GameStart(QStringList paths, bool decode_pictures, QObject* parent)
    : QObject(parent), worker_(this), picture_worker_(this) {
    read_files(std::move(paths));
    if (decode_pictures)
        read_builtin(picture_worker_, [this](builtin::Pictures p) {
            assert(window_);  // like the files, they come from the event loop, which runs after show()
            window_->take_pictures(p);
        });
}

void GameStart::read_files(QStringList paths) {
    read_game_files(worker_, std::move(paths), [this](files::StartupFiles files) { arrived(std::move(files)); });
}

void GameStart::show(MainWindow& window, std::chrono::milliseconds bound) {
    window_ = &window;
    QTimer::singleShot(bound, this, [this] {
        if (!shown_) show_now();
    });
}

void GameStart::arrived(files::StartupFiles files) {
    assert(window_);  // the files come from the event loop, which runs after show()
    const bool waiting = !shown_;
    shown_ = true;  // the bound passing while the settings' message is open shows nothing
    window_->take_files(std::move(files));
    if (waiting) window_->show_centred();
}

void GameStart::show_now() {
    shown_ = true;
    window_->show_centred();
}

void start_game(MainWindow& window, QStringList paths, std::chrono::milliseconds bound) {
    (new GameStart(std::move(paths), false, &window))->show(window, bound);
}

int finish(int status) {
    const bool errors_written = console::finish_errors(kErrorOutputBound);
    const bool reads_ended = Worker::end_all(std::chrono::milliseconds(500));
    // The writer of the error output may be blocked for ever in a write to a
    // pipe that nobody reads, holding what it writes through: the process
    // ends without flushing or destroying anything.
    if (!errors_written) std::_Exit(status);
    if (!reads_ended) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace shell
