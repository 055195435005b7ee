#include "startup_data.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include "given_pictures.h"

namespace shell {

namespace {

qreal screen_ratio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

pictures::StartupFiles read_files(const QStringList& paths) {
    if (paths.isEmpty()) return pictures::read_startup_files();
    return pictures::read_startup_files(
        pictures::given_pictures(paths, QDir::currentPath(), pictures::picture_suffixes()));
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

std::future<StartupData> read_startup_async(QStringList paths) {
    return std::async(std::launch::async,
                      [dpr = screen_ratio(), paths = std::move(paths)] { return read_startup(dpr, paths); });
}

}  // namespace shell
