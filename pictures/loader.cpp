#include "loader.h"

#include "file_io.h"
#include "jpeg_scan.h"
#include "paths.h"
#include "picture_signatures.h"

#include <QFile>
#include <QImageReader>

#include <new>
#include <optional>

namespace pictures {

namespace {

// Reads through to a file until *stop turns true; from then on every read
// fails, and a decoder gives up at its next read.
class StoppableReader : public QIODevice {
public:
    StoppableReader(QIODevice& file, const std::atomic<bool>* stop) : file_(file), stop_(stop) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return file_.size(); }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && file_.seek(pos); }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (stop_ && stop_->load(std::memory_order_relaxed)) return -1;
        return file_.read(data, max);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& file_;
    const std::atomic<bool>* stop_;
};

bool starts_as_jpeg(QIODevice& in) {
    return in.peek(2) == QByteArrayLiteral("\xFF\xD8");
}

// Decodes from in at size (when valid), orientation applied. The format is
// told from the content, as Qt does for a file opened by name too.
std::optional<QImage> decode(QIODevice& in, QSize size) {
    const QByteArray format = announced_format(in.peek(signature_bytes));
    QImageReader reader(&in, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
    const QSize own = reader.size();  // from the header; invalid when the format cannot tell
    if (own.isValid() && qint64(own.width()) * own.height() > max_picture_pixels) return std::nullopt;
    if (size.isValid() && !size.isEmpty()) {
        // The scaled size applies before a quarter turn from the camera.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90) size.transpose();
        reader.setScaledSize(size);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) return std::nullopt;
    return image;
}

std::optional<QImage> read_picture(const QString& path, QSize size, const std::atomic<bool>* stop) {
    QFile file;
    if (!open_regular(file, resolve_path(path))) return std::nullopt;
    StoppableReader in(file, stop);
    if (starts_as_jpeg(in)) {
        const bool complete = jpeg_complete(in);
        if (!complete || !in.seek(0)) return std::nullopt;
    }
    return decode(in, size);
}

}  // namespace

PictureLoad load_picture(const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop) {
    if (path.isEmpty()) return {Loaded::none, {}};
    std::optional<QImage> image;
    try {
        image = read_picture(path, size, stop);
    } catch (const std::bad_alloc&) {
        image.reset();  // a picture too large for memory is one that cannot be read
    }
    if (!image) return {Loaded::failed, {}};
    image->setDevicePixelRatio(dpr);
    return {Loaded::picture, std::move(*image)};
}

}  // namespace pictures
