#include "builtin.h"

#include <QGuiApplication>
#include <QScreen>
#include <future>

namespace builtin {

namespace {

QImage at_ratio(const QString& path, qreal ratio) {
    QImage image(path);
    image.setDevicePixelRatio(ratio);
    return image;
}

// QImage may be made on any thread; only pixmaps belong to the GUI thread.
Pictures decode(bool twice) {
    if (!twice)
        return {QImage(QStringLiteral(":/assets/icon.ico")), QImage(QStringLiteral(":/assets/intro.jpg")),
                QImage(QStringLiteral(":/assets/link.gif"))};
    return {at_ratio(QStringLiteral(":/assets/icon@2x.png"), 2), at_ratio(QStringLiteral(":/assets/intro@2x.jpg"), 2),
            at_ratio(QStringLiteral(":/assets/link@2x.gif"), 2)};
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

void preload(std::function<void()> first) {
    pending() = std::async(
        std::launch::async,
        [first = std::move(first)](bool twice) {
            if (first) first();
            return decode(twice);
        },
        dense_screen());
}

const Pictures& pictures() {
    static const Pictures p = pending().valid() ? pending().get() : decode(dense_screen());
    return p;
}

}  // namespace builtin
