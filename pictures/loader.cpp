#include "pictures/loader.h"

#include "files/file_io.h"
#include "pictures/jpeg_scan.h"
#include "files/paths.h"
#include "files/picture_signatures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <memory>
#include <utility>

namespace pictures {

namespace {

// Reads through to a file until *stop turns true; from then on every read
// fails, and a decoder gives up at its next read.
//
// It also notes when the file let a decoder down: a read or a seek failed,
// or the file ended before the size it had when opened (it was cut short
// while read). Decoders take an early end for the end of their data: the
// JPEG decoder makes up the rest of the picture and calls it whole. The
// size that decoders see stays the one the file had when opened.
class StoppableReader : public QIODevice {
public:
    StoppableReader(QFile& file, const std::atomic<bool>* stop) : file_(file), stop_(stop), size_(file.size()) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return size_; }
    bool seek(qint64 pos) override {
        if (QIODevice::seek(pos) && file_.seek(pos)) return true;
        failed_ = true;
        return false;
    }
    // True once what was read may not be the file as it was when opened.
    bool failed() const { return failed_ || file_.size() != size_; }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (stop_ && stop_->load(std::memory_order_relaxed)) return -1;
        const qint64 got = file_.read(data, max);
        // A failed read of the system may come back as a short one, its
        // error kept by the file.
        if (got < 0 || file_.error() != QFileDevice::NoError || (got == 0 && max > 0 && file_.pos() < size_))
            failed_ = true;
        return got;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile& file_;
    const std::atomic<bool>* stop_;
    const qint64 size_;
    bool failed_ = false;
};

// A failure whose subject the caller fills in.
files::Failure failure(QString reason) { return {{}, std::move(reason)}; }

const QString read_failed = QStringLiteral("a read failed, or the file changed while it was read");

bool starts_as_jpeg(QIODevice& in) {
    return in.peek(2) == QByteArrayLiteral("\xFF\xD8");
}

// True when a BMP file holds all the pixel rows that its header describes.
// The toolkit's reader takes a BMP cut short for a whole one and leaves the
// missing rows as the memory it was given, so a file cut short is told apart
// here. Rows start after the headers, the colour table and the colour masks,
// or at the offset the file header gives, whichever is later; run-length
// coded rows take the byte count that their header gives. A header too
// short or of a kind the reader refuses is left to the reader.
bool bmp_complete(QIODevice& in) {
    const QByteArray h = in.peek(54);
    const auto u16 = [&](int at) { return quint32(quint8(h[at])) | quint32(quint8(h[at + 1])) << 8; };
    const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    if (h.size() < 26) return true;
    const quint32 header = u32(14);
    qint64 width = 0, height = 0, depth = 0, compression = 0, image_bytes = 0, colours = 0, masks = 0;
    int entry = 4;  // bytes a colour takes in the table
    if (header == 12) {
        width = u16(18), height = u16(20), depth = u16(24), entry = 3;
    } else if (header >= 40 && h.size() >= 54) {
        width = qint32(u32(18)), height = qint32(u32(22)), depth = u16(28), compression = u32(30);
        image_bytes = u32(34), colours = u32(46);
        if (header == 40) masks = compression == 3 ? 12 : (compression == 6 ? 16 : 0);
    } else {
        return true;
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height == 0 || depth == 0 || qint64(width) * height > max_picture_pixels) return true;
    if (depth <= 8) colours = colours != 0 ? colours : qint64(1) << depth;
    else colours = 0;
    const qint64 rows_at = std::max<qint64>(u32(10), 14 + qint64(header) + colours * entry + masks);
    qint64 rows_bytes = 0;
    if (compression == 1 || compression == 2) rows_bytes = image_bytes != 0 ? image_bytes : 1;
    else if (compression == 0 || compression == 3 || compression == 6) rows_bytes = (width * depth + 31) / 32 * 4 * height;
    else return true;
    return in.size() >= rows_at + rows_bytes;
}

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

// What the decoder's header tells before the picture is decoded: its stored
// size and the camera's orientation.
using Header = std::function<void(QSize own, QImageIOHandler::Transformations)>;

// Decodes from in at size (when valid), orientation applied, and tells
// header first. The format is told from the content, as Qt does for a file
// opened by name too.
files::Result<QImage> decode(QIODevice& in, QSize size, const Header& header) {
    const QByteArray format = files::announced_format(in.peek(files::kSignatureBytes));
    QImageReader reader(&in, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
    const QSize own = reader.size();  // from the header; invalid when the format cannot tell
    if (own.isValid() && qint64(own.width()) * own.height() > max_picture_pixels)
        return failure(QStringLiteral("more than 16384 x 16384 pixels"));
    const QImageIOHandler::Transformations turn = reader.transformation();
    if (header && !own.isEmpty()) header(own, turn);
    if (size.isValid() && !size.isEmpty()) {
        // The scaled size applies before a quarter turn from the camera.
        if (turn & QImageIOHandler::TransformationRotate90) size.transpose();
        reader.setScaledSize(size);
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        const QString why = reader.errorString();
        return failure(why.isEmpty() ? QStringLiteral("not a picture that can be read") : why);
    }
    return image;
}

// The centred part of a camera's copy (thumbnail) that has the picture's
// proportions: cameras fit the copy into a fixed size and fill the rest with
// black. Rounded down, so that the last row of a band is cut, not kept.
QRect with_proportions(QSize copy, QSize picture) {
    const qint64 copy_across = qint64(copy.width()) * picture.height();
    const qint64 picture_across = qint64(picture.width()) * copy.height();
    if (copy_across > picture_across) {
        const int width = std::max(1, int(picture_across / picture.height()));
        return {(copy.width() - width) / 2, 0, width, copy.height()};
    }
    const int height = std::max(1, int(copy_across / picture.width()));
    return {0, (copy.height() - height) / 2, copy.width(), height};
}

// The camera's orientation applied as the reader applies it to the picture:
// the mirrors first, then the quarter turn to the right.
QImage oriented(const QImage& image, QImageIOHandler::Transformations turn) {
    QImage out = image.mirrored(turn & QImageIOHandler::TransformationMirror,
                                turn & QImageIOHandler::TransformationFlip);
    if (turn & QImageIOHandler::TransformationRotate90) out = out.transformed(QTransform().rotate(90));
    return out;
}

// A camera's copy holds a few thousand pixels to a megapixel or two (it
// must fit in 64 KiB); one that claims more is not decoded.
constexpr qint64 max_copy_pixels = qint64(2048) * 2048;

// The camera's copy of a picture of own stored size, made ready as the
// picture will be; null when it is cut short, does not decode, is larger
// than the picture or claims more than max_copy_pixels.
QImage camera_copy(const QByteArray& jpeg, QSize own, QImageIOHandler::Transformations turn, QSize size) {
    QBuffer in;
    in.setData(jpeg);
    in.open(QIODevice::ReadOnly);
    if (!jpeg_complete(in) || !in.seek(0)) return {};  // the decoder would fill it up with grey
    QImageReader reader(&in, "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);  // the picture's orientation is the one that counts
    const QSize stored = reader.size();
    if (stored.isEmpty() || stored.width() > own.width() || stored.height() > own.height() ||
        qint64(stored.width()) * stored.height() > max_copy_pixels)
        return {};
    QImage copy;
    if (!reader.read(&copy) || copy.size() != stored) return {};
    copy = oriented(copy.copy(with_proportions(stored, own)), turn);
    if (size.isValid() && !size.isEmpty())
        copy = copy.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return copy;
}

// The picture at path, or why not; the failure's subject is left to the caller.
files::Result<QImage> read_picture(const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop,
                                   const Early& early) {
    files::Result<std::unique_ptr<QFile>> opened = files::open_regular(files::resolve_path(path));
    if (auto* refused = std::get_if<files::Failure>(&opened)) return std::move(*refused);
    QFile& file = *std::get<std::unique_ptr<QFile>>(opened);
    StoppableReader in(file, stop);
    if (files::announced_format(in.peek(files::kSignatureBytes)) == "bmp" && !bmp_complete(in))
        return failure(QStringLiteral("a BMP cut short"));
    QByteArray thumbnail;
    if (starts_as_jpeg(in)) {
        if (!jpeg_complete(in)) return failure(QStringLiteral("a JPEG cut short"));
        if (!in.seek(0)) return failure(read_failed);
        if (early && !stopped(stop)) {
            thumbnail = exif_thumbnail(in);
            if (!in.seek(0)) return failure(read_failed);
        }
    }
    Header header;
    if (!thumbnail.isEmpty()) {
        header = [&](QSize own, QImageIOHandler::Transformations turn) {
            if (stopped(stop) || in.failed()) return;  // the copy may be of bytes the file no longer holds
            QImage copy = camera_copy(thumbnail, own, turn, size);
            if (copy.isNull()) return;
            copy.setDevicePixelRatio(dpr);
            early(copy);
        };
    }
    files::Result<QImage> image = decode(in, size, header);
    if (in.failed()) return failure(read_failed);
    return image;
}

}  // namespace

files::Result<PictureLoad> load_picture(const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop,
                                        const Early& early) {
    if (path.isEmpty()) return PictureLoad{Loaded::none, {}};
    files::Result<QImage> image = failure(QStringLiteral("cannot be read"));
    try {
        image = read_picture(path, size, dpr, stop, early);
    } catch (...) {
        image = files::caught(path);  // a picture too large for memory, say
    }
    if (auto* failed = std::get_if<files::Failure>(&image)) {
        failed->subject = path;
        return std::move(*failed);
    }
    QImage& picture = std::get<QImage>(image);
    picture.setDevicePixelRatio(dpr);
    return PictureLoad{Loaded::picture, std::move(picture)};
}

}  // namespace pictures
