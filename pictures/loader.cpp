#include "loader.h"

#include "paths.h"

#include <QFile>
#include <QImageReader>

#include <array>
#include <cstring>
#include <optional>

namespace pictures {

namespace {

int next_byte(QIODevice& in) {
    char c;
    return in.getChar(&c) ? static_cast<unsigned char>(c) : -1;
}

// Steps over the marker segments of a JPEG stream up to its first scan, by
// their lengths, so that a thumbnail's end marker inside them is skipped.
// False when the stream ends or breaks before a scan.
bool skip_to_scan(QIODevice& in) {
    if (next_byte(in) != 0xFF || next_byte(in) != 0xD8) return false;
    for (;;) {
        int b = next_byte(in);
        if (b != 0xFF) return false;
        while (b == 0xFF) b = next_byte(in);  // fill bytes
        if (b < 0 || b == 0xD9) return false;
        if (b == 0xDA) return true;
        if ((b >= 0xD0 && b <= 0xD7) || b == 0x01) continue;  // markers without a length
        const int high = next_byte(in), low = next_byte(in);
        const int length = high << 8 | low;  // counts its own two bytes
        if (high < 0 || low < 0 || length < 2 || !in.seek(in.pos() + length - 2)) return false;
    }
}

// True when an end-of-image marker follows. Inside scans a 0xFF byte is
// always followed by 0x00 or a marker, so the first FF D9 is the real end;
// 0xFF is rare there, so the search jumps from one to the next.
bool reaches_end_marker(QIODevice& in) {
    bool after_ff = false;  // the previous chunk ended in 0xFF
    std::array<char, 1 << 16> chunk;
    for (qint64 got; (got = in.read(chunk.data(), qint64(chunk.size()))) > 0;) {
        const char* p = chunk.data();
        const char* const end = p + got;
        if (after_ff && static_cast<unsigned char>(*p) == 0xD9) return true;
        while (const void* hit = std::memchr(p, 0xFF, std::size_t(end - p))) {
            p = static_cast<const char*>(hit) + 1;
            if (p < end && static_cast<unsigned char>(*p) == 0xD9) return true;
        }
        after_ff = static_cast<unsigned char>(end[-1]) == 0xFF;
    }
    return false;
}

// The JPEG decoder fills a truncated scan with grey and calls it a success;
// such a file is refused here instead.
bool jpeg_complete(QIODevice& in) {
    return skip_to_scan(in) && reaches_end_marker(in);
}

bool starts_as_jpeg(QIODevice& in) {
    return in.peek(2) == QByteArrayLiteral("\xFF\xD8");
}

// Decodes from file at size (when valid), orientation applied.
std::optional<QImage> decode(QFile& file, QSize size) {
    QImageReader reader(&file);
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

}  // namespace

PictureLoad load_picture(const QString& path, QSize size, qreal dpr) {
    if (path.isEmpty()) return {Loaded::none, {}};
    QFile file(resolve_path(path));
    if (!file.open(QIODevice::ReadOnly)) return {Loaded::failed, {}};
    if (starts_as_jpeg(file)) {
        const bool complete = jpeg_complete(file);
        if (!complete || !file.seek(0)) return {Loaded::failed, {}};
    }
    std::optional<QImage> image = decode(file, size);
    if (!image) return {Loaded::failed, {}};
    image->setDevicePixelRatio(dpr);
    return {Loaded::picture, std::move(*image)};
}

}  // namespace pictures
