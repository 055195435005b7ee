#include "shell/builtin.h"

#include <QImageReader>

namespace shell::builtin {

namespace {

// Each picture is read with its format named, so only that decoder is asked:
// PNG is built into the toolkit, and JPEG is the one plug-in loaded.
QImage read_one(const QString& path, const char* format, qreal ratio) {
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);  // no asking every plug-in what the file is
    QImage image = reader.read();
    image.setDevicePixelRatio(ratio);
    return image;
}

}  // namespace

// QImage may be made on any thread; only pixmaps belong to the GUI thread.
Pictures read(qreal dpr) {
    if (dpr <= 1.0)
        return {read_one(QStringLiteral(":/assets/icon.png"), "png", 1),
                read_one(QStringLiteral(":/assets/intro.jpg"), "jpeg", 1),
                read_one(QStringLiteral(":/assets/link.png"), "png", 1)};
    return {read_one(QStringLiteral(":/assets/icon@2x.png"), "png", 2),
            read_one(QStringLiteral(":/assets/intro@2x.jpg"), "jpeg", 2),
            read_one(QStringLiteral(":/assets/link@2x.png"), "png", 2)};
}

}  // namespace shell::builtin
