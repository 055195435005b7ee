#include "shell/builtin.h"

#include <QImageReader>

namespace shell::builtin {

namespace {

// Each picture is read with its format named, so only that decoder is asked:
// PNG, which is built into the toolkit, so no plug-in is loaded.
QImage read_one(const QString& path, const char* format, qreal ratio) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);  // no asking every plug-in what the file is
    QImage image = reader.read();
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

QImage intro(qreal dpr) {
    if (dpr <= 1.0) return read_one(QStringLiteral(":/assets/intro.png"), "png", 1);
    return read_one(QStringLiteral(":/assets/intro@2x.png"), "png", 2);
}

// QImage may be made on any thread; only pixmaps belong to the GUI thread.
Pictures read(qreal dpr) {
    if (dpr <= 1.0)
        return {read_one(QStringLiteral(":/assets/icon.png"), "png", 1),
                intro(1),
                read_one(QStringLiteral(":/assets/link.png"), "png", 1)};
    return {read_one(QStringLiteral(":/assets/icon@2x.png"), "png", 2),
            intro(2),
            read_one(QStringLiteral(":/assets/link@2x.png"), "png", 2)};
}

}  // namespace shell::builtin
