#include "shell/startup_data.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "files/given_pictures.h"

namespace shell {

namespace {

qreal screen_ratio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// Never throws: a failure of the reading is in the value, with its reason.
files::StartupFiles read_files(const QStringList& paths) {
    if (paths.isEmpty()) return files::read_startup_files();
    return files::read_startup_files(paths, QDir::currentPath());
}

}  // namespace

StartupData read_startup(qreal dpr, const QStringList& paths) {
    // The font list first: the window's first measuring of a text waits for it.
    QFontDatabase::families();
    StartupData d;
    d.files = read_files(paths);
    d.pictures = builtin::read(dpr);
    return d;
}

StartupData read_startup(const QStringList& paths) { return read_startup(screen_ratio(), paths); }

// A failure inside the read ends the wait for it with that failure, as it
// would have ended a read on the window's thread.
std::future<StartupData> read_startup(Worker& worker, QStringList paths) {
    auto promise = std::make_shared<std::promise<StartupData>>();
    std::future<StartupData> value = promise->get_future();
    worker.post<bool>(
        [promise, dpr = screen_ratio(), paths = std::move(paths)](const Worker::Stop&, const Worker::Send&) {
            try {
                promise->set_value(read_startup(dpr, paths));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
            return true;
        },
        [](const Outcome<bool>&) {});
    return value;
}

}  // namespace shell
