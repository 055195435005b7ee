#include "startup_data.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace shell {

namespace {

qreal screen_ratio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace

StartupData read_startup(qreal dpr) {
    // The font list first: the window's first measuring of a text waits for it.
    QFontDatabase::families();
    StartupData d;
    d.files = pictures::read_startup_files();
    d.pictures = builtin::read(dpr);
    return d;
}

StartupData read_startup() { return read_startup(screen_ratio()); }

std::future<StartupData> read_startup_async() {
    return std::async(std::launch::async, [dpr = screen_ratio()] { return read_startup(dpr); });
}

}  // namespace shell
