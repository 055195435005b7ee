#include "shell/game_start.h"

#include <QTimer>

#include <memory>

#include "shell/main_window.h"
#include "shell/startup_data.h"
#include "shell/worker.h"

namespace shell {

namespace {

// The read of one start, a child of its window: its outcome never reaches a
// window that is gone.
class StartupRead : public QObject {
public:
    explicit StartupRead(MainWindow& window) : QObject(&window), window_(window), worker_(this) {}

    void start(QStringList paths, std::chrono::milliseconds bound) {
        QTimer::singleShot(bound, this, [this] { show(); });
        read_game_files(worker_, std::move(paths), [this](files::StartupFiles files) {
            const bool waiting = !shown_;
            shown_ = true;  // the bound passing while the settings' message is open shows nothing
            window_.take_files(std::move(files));
            if (waiting) window_.show_centred();
        });
    }

private:
    void show() {
        if (shown_) return;
        shown_ = true;
        window_.show_centred();
    }

    MainWindow& window_;
    Worker worker_;
    bool shown_ = false;
};

}  // namespace

void start_game(MainWindow& window, QStringList paths, std::chrono::milliseconds bound) {
    (new StartupRead(window))->start(std::move(paths), bound);
}

}  // namespace shell
