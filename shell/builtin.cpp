#include "builtin.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <future>

namespace builtin {

namespace {

// Each picture is read with its format named, so only that decoder is asked:
// PNG is built into the toolkit, and JPEG is the one plug-in loaded.
QImage read(const QString& path, const char* format, qreal ratio) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);  // no asking every plug-in what the file is
    QImage image = reader.read();
    image.setDevicePixelRatio(ratio);
    return image;
}

// QImage may be made on any thread; only pixmaps belong to the GUI thread.
Pictures decode(bool twice) {
    if (!twice)
        return {read(QStringLiteral(":/assets/icon.png"), "png", 1), read(QStringLiteral(":/assets/intro.jpg"), "jpeg", 1),
                read(QStringLiteral(":/assets/link.png"), "png", 1)};
    return {read(QStringLiteral(":/assets/icon@2x.png"), "png", 2),
            read(QStringLiteral(":/assets/intro@2x.jpg"), "jpeg", 2),
            read(QStringLiteral(":/assets/link@2x.png"), "png", 2)};
}

bool dense_screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->devicePixelRatio() > 1.0;
}

std::future<Pictures>& pending() {
    static std::future<Pictures> f;
    return f;
}

}  // namespace

void preload() { pending() = std::async(std::launch::async, decode, dense_screen()); }

const Pictures& pictures() {
    static const Pictures p = pending().valid() ? pending().get() : decode(dense_screen());
    return p;
}

}  // namespace builtin
