#include "pictures/loader.h"

#include "files/file_io.h"
#include "files/paths.h"
#include "files/picture_signatures.h"
#include "pictures/decode_gate.h"
#include "pictures/jpeg_scan.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace pictures {

namespace {

// Reads through to a file until *stop turns true; from then on every read
// fails, and a decoder gives up at its next read.
//
// It also notes when the file let a decoder down: a read or a seek failed,
// or the file ended before the size it had when opened (it was cut short
// while read); and whether the file changed since it was opened (its size
// or its times of change are others: rewritten in place, say). Decoders
// take an early end for the end of their data: the JPEG decoder makes up
// the rest of the picture and calls it whole. The size that decoders see
// stays the one the file had when opened.
class StoppableReader : public QIODevice {
public:
    StoppableReader(QFile& file, const std::atomic<bool>* stop)
        : file_(file), stop_(stop), size_(file.size()), stamp_(files::stamp_of(file)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return size_; }
    bool seek(qint64 pos) override {
        if (QIODevice::seek(pos) && file_.seek(pos)) return true;
        failed_ = true;
        return false;
    }
    // True once a read or a seek failed.
    bool failed() const { return failed_; }
    // True when the file is not as it was when opened, or cannot be told.
    bool changed() const { return !stamp_ || files::stamp_of(file_) != stamp_ || file_.size() != size_; }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (stop_ && stop_->load(std::memory_order_relaxed)) return -1;
        DecodeTurn::Read aside;  // a read that hangs holds no other decode back
        const qint64 got = file_.read(data, max);
        if (!aside.ok()) return -1;  // stopped while it waited for its turn again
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
    const std::optional<files::FileStamp> stamp_;
    bool failed_ = false;
};

// A failure whose subject the caller fills in.
files::Failure failure(QString reason) { return {{}, std::move(reason)}; }

const QString read_failed = QStringLiteral("a read failed, or the file changed while it was read");
const QString changed_twice = QStringLiteral("the file changed while it was read, and again when read once more");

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
    if (width <= 0 || height == 0 || depth == 0 || qint64(width) * height > kMaxPicturePixels) return true;
    if (depth <= 8) colours = colours != 0 ? colours : qint64(1) << depth;
    else colours = 0;
    const qint64 rows_at = std::max<qint64>(u32(10), 14 + qint64(header) + colours * entry + masks);
    qint64 rows_bytes = 0;
    if (compression == 1 || compression == 2) rows_bytes = image_bytes != 0 ? image_bytes : 1;
    else if (compression == 0 || compression == 3 || compression == 6) rows_bytes = (width * depth + 31) / 32 * 4 * height;
    else return true;
    return in.size() >= rows_at + rows_bytes;
}

// True when a GIF file holds its first picture whole: the header, the
// colour table and the blocks up to that picture, and the picture's coded
// data to its last block. The toolkit's reader shows the rows it got and
// leaves the rest black. A structure that breaks otherwise is left to the
// reader.
bool gif_complete(QIODevice& in) {
    const auto byte = [&]() {
        char c;
        return in.getChar(&c) ? int(static_cast<unsigned char>(c)) : -1;
    };
    const auto skip = [&](qint64 n) { return n <= 0 || (in.pos() + n <= in.size() && in.seek(in.pos() + n)); };
    const auto colours = [](int packed) { return packed & 0x80 ? 3 * (qint64(2) << (packed & 7)) : 0; };
    // Sub-blocks up to the empty one that ends them.
    const auto blocks = [&]() {
        for (int length; (length = byte()) != 0;)
            if (length < 0 || !skip(length)) return false;
        return true;
    };
    if (!skip(10)) return false;
    const int packed = byte();
    if (packed < 0 || !skip(2 + colours(packed))) return false;
    for (;;) {
        switch (byte()) {
        case 0x21:  // an extension: its label, then its blocks
            if (byte() < 0 || !blocks()) return false;
            break;
        case 0x2C: {  // the picture: its place and size, its colours, its code size and its blocks
            if (!skip(8)) return false;
            const int own = byte();
            return own >= 0 && skip(colours(own)) && byte() >= 0 && blocks();
        }
        case -1: return false;
        default: return true;  // a trailer before any picture, or no GIF block: the reader's to refuse
        }
    }
}

bool stopped(const std::atomic<bool>* stop) {
    return stop && stop->load(std::memory_order_relaxed);
}

// What the decoder's header tells before the picture is decoded: its stored
// size and the camera's orientation.
using Header = std::function<void(QSize own, QImageIOHandler::Transformations)>;

// The wanted size when valid and not empty, else an invalid size.
QSize wanted_size(QSize size) { return size.isValid() && !size.isEmpty() ? size : QSize(); }

qint64 pixels_of(QSize size) { return size.isValid() ? qint64(size.width()) * size.height() : 0; }

// The memory a JPEG decode takes, from its frame: the picture as the
// decoder makes it, which it reduces by 1/2, 1/4 or 1/8 while decoding
// when the wanted size allows (of either orientation, as the camera's may
// turn it), in 32-bit pixels; that picture at the wanted size; and for a
// progressive picture the coefficients of the whole picture, which the
// decoder keeps until its last scan, two bytes a sample.
qint64 jpeg_decode_bytes(const JpegFrame& frame, QSize size) {
    const QSize wanted = wanted_size(size);
    int reduction = 1;
    if (wanted.isValid()) {
        const int across = std::min(frame.width / wanted.width(), frame.height / wanted.height());
        const int turned = std::min(frame.width / wanted.height(), frame.height / wanted.width());
        const int most = std::min(across, turned);
        reduction = most >= 8 ? 8 : most >= 4 ? 4 : most >= 2 ? 2 : 1;
    }
    const qint64 made = qint64((frame.width + reduction - 1) / reduction) * ((frame.height + reduction - 1) / reduction);
    return 4 * (made + pixels_of(wanted)) + (frame.progressive ? 2 * frame.samples() : 0);
}

// The memory a decode of another format takes: the picture at its own size
// in the format the reader makes, and for a picture to be scaled one 32-bit
// copy of it unless it is one already (the smooth scaling works on such
// pixels), and the picture at the wanted size. (Some releases of the
// toolkit read a PNG a row at a time to the wanted size, others whole: the
// estimate takes the whole, so that every release refuses the same files.)
qint64 other_decode_bytes(QSize own, QSize size, std::optional<QImage::Format> format) {
    const QSize wanted = wanted_size(size);
    const bool known = format.has_value();
    const int depth = known ? QImage::toPixelFormat(*format).bitsPerPixel() : 32;
    const bool copied = wanted.isValid() && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied;
    return pixels_of(own) * std::max(1, depth / 8) + 4 * ((copied ? pixels_of(own) : 0) + pixels_of(wanted));
}

// The format that reader tells from the header, when it is one. A reader
// whose header could not be read may tell any number, which is not a value
// of the enumeration: it is looked at as a plain number first.
std::optional<QImage::Format> told_format(const QImageReader& reader) {
    const QImage::Format told = reader.imageFormat();
    std::underlying_type_t<QImage::Format> number;
    static_assert(sizeof number == sizeof told);
    std::memcpy(&number, &told, sizeof number);
    if (number <= QImage::Format_Invalid || number >= QImage::NImageFormats) return std::nullopt;
    return QImage::Format(number);
}

// The size of a GIF's screen, from its header; empty when it cannot tell.
QSize gif_screen(QIODevice& in) {
    const QByteArray head = in.peek(10);
    if (head.size() < 10) return {};
    const auto u16 = [&](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
    return {u16(6), u16(8)};
}

// Whether a decode may start: one that would take more than
// kMostDecodeBytes is refused, a heavy one waits for its turn to run alone
// and a light one for no heavy one to run. The turn is held while this lives.
class Admission {
public:
    explicit Admission(const std::atomic<bool>* stop) : stop_(stop) {}
    bool decided() const { return decided_; }
    // Nothing when the decode may start, else why not.
    std::optional<files::Failure> admit(qint64 bytes) {
        decided_ = true;
        if (bytes > kMostDecodeBytes)
            return files::Failure{{}, QStringLiteral("would take some %1 MiB of memory to decode, more than %2 MiB")
                                          .arg((bytes + (1 << 20) - 1) >> 20)
                                          .arg(kMostDecodeBytes >> 20)};
        turn_.emplace(DecodeGate::process(), bytes > kHeavyDecodeBytes, [stop = stop_] { return stopped(stop); });
        if (!turn_->held()) return files::Failure{{}, QStringLiteral("stopped before it was decoded")};
        return std::nullopt;
    }

private:
    const std::atomic<bool>* stop_;
    bool decided_ = false;
    std::optional<DecodeTurn> turn_;
};

// Decodes from in at size (when valid), orientation applied, and tells
// header first. The format is told from the content, as Qt does for a file
// opened by name too. Admits the decode by its estimate from the reader's
// header unless admission has decided already.
files::Result<QImage> decode(QIODevice& in, QSize size, const Header& header, Admission& admission) {
    const QByteArray format = files::announced_format(in.peek(files::kSignatureBytes));
    // The GIF reader tells the first picture's size, but decodes onto the whole screen.
    const QSize screen = format == "gif" ? gif_screen(in) : QSize();
    QImageReader reader(&in, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    reader.setAutoTransform(true);
    // The estimate below bounds what a decode takes; the toolkit's own bound,
    // which differs between its releases, is set to the same.
    reader.setAllocationLimit(int(kMostDecodeBytes >> 20));
    const QSize own = reader.size();  // from the header; invalid when the format cannot tell
    if (own.isValid() && qint64(own.width()) * own.height() > kMaxPicturePixels)
        return failure(QStringLiteral("more than 16384 x 16384 pixels"));
    if (!admission.decided()) {
        const QSize canvas = screen.isValid() ? own.expandedTo(screen) : own;
        if (auto refused = admission.admit(other_decode_bytes(canvas, size, told_format(reader))))
            return std::move(*refused);
    }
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

// Why a JPEG's walk found it damaged; empty for none.
QString jpeg_damage_reason(JpegDamage damage) {
    switch (damage) {
    case JpegDamage::none: return {};
    case JpegDamage::cut_short: return QStringLiteral("a JPEG cut short");
    case JpegDamage::damaged: return QStringLiteral("a JPEG whose picture data is damaged");
    case JpegDamage::incomplete: return QStringLiteral("a JPEG whose picture data ends before the picture does");
    }
    return {};
}

// The JPEG checks before a decode: whole, within memory, its turn taken,
// undamaged; and the camera's copy when asked for. Leaves in at its start.
std::optional<files::Failure> check_jpeg(StoppableReader& in, QSize size, Admission& admission, bool want_copy,
                                         QByteArray& thumbnail) {
    if (!jpeg_complete(in)) return failure(QStringLiteral("a JPEG cut short"));
    if (!in.seek(0)) return failure(read_failed);
    if (const std::optional<JpegFrame> frame = jpeg_frame(in)) {
        if (auto refused = admission.admit(jpeg_decode_bytes(*frame, size))) return refused;
        if (!in.seek(0)) return failure(read_failed);
        const QString damage = jpeg_damage_reason(jpeg_damage(in));
        if (!damage.isEmpty()) return failure(damage);
    }
    if (!in.seek(0)) return failure(read_failed);
    if (want_copy) {
        thumbnail = exif_thumbnail(in);
        if (!in.seek(0)) return failure(read_failed);
    }
    return std::nullopt;
}

// One read of the picture at path, or why not; the failure's subject is
// left to the caller. changed tells whether the file changed while it was
// read, whatever the outcome.
files::Result<QImage> read_once(const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop,
                                const Early& early, bool& changed) {
    changed = false;
    files::Result<std::unique_ptr<QFile>> opened = files::open_regular(files::resolve_path(path));
    if (auto* refused = std::get_if<files::Failure>(&opened)) return std::move(*refused);
    QFile& file = *std::get<std::unique_ptr<QFile>>(opened);
    StoppableReader in(file, stop);
    const auto outcome = [&](files::Result<QImage> result) -> files::Result<QImage> {
        changed = in.changed();
        if (changed || in.failed()) return failure(read_failed);
        return result;
    };
    const QByteArray format = files::announced_format(in.peek(files::kSignatureBytes));
    if (format == "bmp" && !bmp_complete(in)) return outcome(failure(QStringLiteral("a BMP cut short")));
    if (format == "gif") {
        const bool whole = gif_complete(in);
        if (!in.seek(0)) return outcome(failure(read_failed));
        if (!whole) return outcome(failure(QStringLiteral("a GIF cut short")));
    }
    Admission admission(stop);
    QByteArray thumbnail;
    if (starts_as_jpeg(in))
        if (auto refused = check_jpeg(in, size, admission, early && !stopped(stop), thumbnail))
            return outcome(std::move(*refused));
    Header header;
    if (!thumbnail.isEmpty()) {
        header = [&](QSize own, QImageIOHandler::Transformations turn) {
            // The copy may be of bytes the file no longer holds.
            if (stopped(stop) || in.failed() || in.changed()) return;
            QImage copy = camera_copy(thumbnail, own, turn, size);
            if (copy.isNull()) return;
            copy.setDevicePixelRatio(dpr);
            early(copy);
        };
    }
    return outcome(decode(in, size, header, admission));
}

// The picture at path, or why not; the failure's subject is left to the
// caller. A file that changed while it was read (rewritten in place, say)
// may have given a mix of two pictures: it is read once more, and refused
// when it changes again. early is called in the first read only.
files::Result<QImage> read_picture(const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop,
                                   const Early& early) {
    bool changed = false;
    files::Result<QImage> image = read_once(path, size, dpr, stop, early, changed);
    if (!changed) return image;
    image = read_once(path, size, dpr, stop, {}, changed);
    if (changed) return failure(changed_twice);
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
