#include "pictures/loader.h"

#include <QPainter>

#include "tests/support/encoded.h"
#include "tests/support/exif_bytes.h"
#include "tests/support/flat_jpeg.h"
#include "tests/support/file_makers.h"
#include "tests/support/picture_loads.h"
#include "tests/support/png_bytes.h"
#include "tests/support/temp_folder.h"

#include <QDateTime>
#include <QFile>

#include <atomic>
#include <variant>


namespace pictures {
namespace {

using png_bytes::black_png;
using png_bytes::png;
using png_bytes::zlib_zeros;
using support::failure_of;
using support::picture_of;
using support::status_of;

// 40 x 20: a red left quarter, the rest blue. Stretching keeps red on the
// left quarter from top to bottom; keeping the proportions would leave bars,
// and cropping would lose the red.
QImage quarter_red() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 10, 20, Qt::red);
    return image;
}

bool is_red(QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80 && qAlpha(c) > 200; }
bool is_blue(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80 && qAlpha(c) > 200; }

std::string encode(const QImage& image, const char* format, bool progressive = false) {
    std::string bytes = support::encoded(image, format, 95, progressive);
    EXPECT_FALSE(bytes.empty()) << format;
    return bytes;
}

// A GIF of quarter_red() in 8-bit codes: 128 colours, so every code is one
// byte, with a clear code often enough that the code size never grows.
std::string gif_quarter_red() {
    const QImage image = quarter_red();
    std::string out = "GIF89a";
    const auto u16 = [&out](int v) { out += char(v & 0xFF); out += char(v >> 8); };
    u16(image.width());
    u16(image.height());
    out += "\xF6";  // global colour table of 128 entries
    out += std::string("\0\0", 2);
    std::string palette(128 * 3, '\0');
    palette[0] = '\xFF';  // 0: red
    palette[5] = '\xFF';  // 1: blue
    out += palette;
    out += ',';
    u16(0);
    u16(0);
    u16(image.width());
    u16(image.height());
    out += '\0';
    std::string codes;
    for (int i = 0; i < image.width() * image.height(); ++i) {
        if (i % 100 == 0) codes += '\x80';  // clear
        codes += is_red(image.pixel(i % image.width(), i / image.width())) ? '\0' : '\1';
    }
    codes += '\x81';  // end of information
    out += '\7';     // minimum code size
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::string block = codes.substr(at, 255);
        out += char(block.size());
        out += block;
    }
    out += std::string("\0;", 2);
    return out;
}

// A 16 x 16 BMP of 8-bit colours coded in runs (RLE8), all red: a run of 16
// and an end of line for each row, then the end of the bitmap.
std::string red_rle8_bmp() {
    std::string rows;
    for (int y = 0; y < 16; ++y) rows += std::string("\x10\x01\0\0", 4);
    rows += std::string("\0\x01", 2);
    std::string colours(256 * 4, '\0');
    colours[4 + 2] = '\xFF';  // colour 1: red, as blue, green, red, 0
    std::string out = "BM";
    const auto u16 = [&out](std::uint32_t v) { out += char(v & 0xFF); out += char(v >> 8 & 0xFF); };
    const auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    const std::uint32_t rows_at = 14 + 40 + std::uint32_t(colours.size());
    u32(rows_at + std::uint32_t(rows.size()));
    u32(0);
    u32(rows_at);
    u32(40);  // the information header: 16 x 16, one plane, 8 bits, RLE8
    u32(16), u32(16), u16(1), u16(8), u32(1), u32(std::uint32_t(rows.size()));
    u32(2835), u32(2835), u32(256), u32(0);
    return out + colours + rows;
}

// A JPEG whose camera turned it a quarter to the right (orientation 6).
std::string with_orientation_6(std::string jpeg) {
    const std::string exif("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
    jpeg.insert(2, std::string("\xFF\xE1\0\x22", 4) + exif);
    return jpeg;
}

class LoadPicture : public InTempFolder {};

TEST_F(LoadPicture, DecodesEachFormatStretchedToSize) {
    const QImage source = quarter_red();
    struct Case {
        const char* file;
        const char* path;  // as a list file writes it
        std::string bytes;
    };
    const Case cases[] = {
        {"p.png", "p.png", encode(source, "png")},
        {"p.bmp", "p.bmp", encode(source, "bmp")},
        {"p.ico", "p.ico", encode(source, "ico")},
        {"p.jpg", "p.jpg", encode(source, "jpeg")},
        {"p.jfif", "p.jfif", encode(source, "jpeg")},
        {"progressive.jpg", "progressive.jpg", encode(source, "jpeg", true)},
        {"trailer.jpg", "trailer.jpg", encode(source, "jpeg") + "data after the end"},
        {"obrazky/p.gif", "OBRAZKY\\P.GIF", gif_quarter_red()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(QString::fromUtf8(c.file), c.bytes);
        const support::Load r = load_picture(QString::fromUtf8(c.path), QSize(48, 48), 2.0);
        ASSERT_EQ(status_of(r), Loaded::picture);
        const QImage image = picture_of(r);
        EXPECT_EQ(image.size(), QSize(48, 48));
        EXPECT_EQ(image.devicePixelRatio(), 2.0);
        EXPECT_EQ(image.deviceIndependentSize(), QSizeF(24, 24));
        EXPECT_TRUE(is_red(image.pixel(4, 2)));
        EXPECT_TRUE(is_red(image.pixel(4, 24)));
        EXPECT_TRUE(is_red(image.pixel(4, 45)));
        EXPECT_TRUE(is_blue(image.pixel(20, 24)));
        EXPECT_TRUE(is_blue(image.pixel(44, 24)));
    }
}

TEST_F(LoadPicture, AppliesCameraOrientation) {
    write(QStringLiteral("turned.jpg"), with_orientation_6(encode(quarter_red(), "jpeg")));
    const QImage image = picture_of(load_picture(QStringLiteral("turned.jpg"), QSize(30, 60)));
    ASSERT_EQ(image.size(), QSize(30, 60));
    EXPECT_TRUE(is_red(image.pixel(15, 4)));  // the left quarter turned to the top
    EXPECT_TRUE(is_blue(image.pixel(15, 40)));
}

TEST_F(LoadPicture, InvalidSizeDecodesAtOwnSize) {
    write(QStringLiteral("p.png"), encode(quarter_red(), "png"));
    const support::Load r = load_picture(QStringLiteral("p.png"), QSize());
    ASSERT_EQ(status_of(r), Loaded::picture);
    EXPECT_EQ(picture_of(r).size(), QSize(40, 20));
}

TEST_F(LoadPicture, EmptyPathIsNoPicture) {
    const support::Load r = load_picture(QString(), QSize(48, 48));
    ASSERT_TRUE(std::holds_alternative<PictureLoad>(r));  // a value, not a failure
    EXPECT_EQ(std::get<PictureLoad>(r).status, Loaded::none);
    EXPECT_TRUE(std::get<PictureLoad>(r).image.isNull());
}

TEST_F(LoadPicture, ReadsFileAnewEachTime) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    write(QStringLiteral("p.png"), encode(image, "png"));
    EXPECT_TRUE(is_red(picture_of(load_picture(QStringLiteral("p.png"), QSize(8, 8))).pixel(0, 0)));
    image.fill(Qt::blue);
    write(QStringLiteral("p.png"), encode(image, "png"));
    EXPECT_TRUE(is_blue(picture_of(load_picture(QStringLiteral("p.png"), QSize(8, 8))).pixel(0, 0)));
}

TEST_F(LoadPicture, HostileFilesFail) {
    QImage noise(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, x * y % 256));
    const std::string jpeg = encode(noise, "jpeg");
    // An end marker inside a header segment must not pass for the end of the scan.
    const std::string marker_in_header = std::string("\xFF\xD8\xFF\xE1\0\x06\xFF\xD9\0\0", 10) + jpeg.substr(2);
    // The toolkit's reader takes a BMP whose rows run out for a whole one.
    const std::string bmp = encode(noise, "bmp");
    const std::string bmp_indexed = encode(noise.convertToFormat(QImage::Format_Indexed8), "bmp");
    const std::string rle8 = red_rle8_bmp();
    // Found by the loader's fuzzing: an icon file of 51 bytes for which the
    // toolkit's icon reader asks for a buffer of 2 GiB at once.
    const std::string icns_claims_2_gib(
        "icns\0\0\0\x08ycns\0\0\0\x08ycnGIF87\0\0\0\x0CjP  \r\n\x87\nIF87as\0\0\x08\x08\xDA\xFF\xE6\xE6\xE6", 51);
    // The reasons the loader gives itself; the others are the decoders' texts.
    const char* const jpeg_cut = "a JPEG cut short";
    const char* const bmp_cut = "a BMP cut short";
    const char* const too_many = "more than 16384 x 16384 pixels";
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason = nullptr;  // null: the decoder's, not empty
    };
    const Case cases[] = {
        {"empty.jpg", ""},
        {"text.jpg", "This is not a picture.\r\n"},
        {"cut_in_scan.jpg", jpeg.substr(0, jpeg.size() / 2), jpeg_cut},
        {"cut_in_header.jpg", jpeg.substr(0, 100), jpeg_cut},
        {"cut_after_header_end_marker.jpg", marker_in_header.substr(0, marker_in_header.size() / 2), jpeg_cut},
        {"claims_huge_size.png", png(100000, zlib_zeros(64)), too_many},
        {"too_many_pixels.png", black_png(16385), too_many},
        {"cut_in_rows.bmp", bmp.substr(0, bmp.size() / 2), bmp_cut},
        {"last_row_short.bmp", bmp.substr(0, bmp.size() - 1), bmp_cut},
        {"indexed_cut_in_rows.bmp", bmp_indexed.substr(0, bmp_indexed.size() - 100), bmp_cut},
        {"rle8_cut_in_rows.bmp", rle8.substr(0, rle8.size() - 20), bmp_cut},
        {"claims_2_gib.icns", icns_claims_2_gib},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(QString::fromUtf8(c.file), c.bytes);
        const support::Load r = load_picture(QString::fromUtf8(c.file), QSize(48, 48));
        const files::Failure* failure = failure_of(r);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->subject, QString::fromUtf8(c.file));
        if (c.reason) EXPECT_EQ(failure->reason, QString::fromUtf8(c.reason));
        else EXPECT_FALSE(failure->reason.isEmpty());
    }
    // The same kinds of file, whole or within bounds, do load.
    write(QStringLiteral("whole.jpg"), marker_in_header);
    EXPECT_EQ(status_of(load_picture(QStringLiteral("whole.jpg"), QSize(48, 48))), Loaded::picture);
    write(QStringLiteral("black.png"), black_png(1000));
    EXPECT_EQ(status_of(load_picture(QStringLiteral("black.png"), QSize(48, 48))), Loaded::picture);
    for (const std::string& whole : {bmp, bmp_indexed, rle8}) {
        write(QStringLiteral("whole.bmp"), whole);
        EXPECT_EQ(status_of(load_picture(QStringLiteral("whole.bmp"), QSize(48, 48))), Loaded::picture);
    }
    EXPECT_TRUE(is_red(picture_of(load_picture(QStringLiteral("whole.bmp"), QSize(16, 16))).pixel(8, 8)));
}

// A decode is refused by its estimate from the header, before anything is
// decoded, when it would take more than 512 MiB: a progressive JPEG keeps
// coefficients for the whole picture (6 bytes a pixel here), a GIF its
// whole screen in 32-bit pixels and one 32-bit copy for the scaling. Those
// within the bound load, a heavy one (over 128 MiB) in its turn alone.
TEST_F(LoadPicture, RefusesDecodesPastTheMemoryBound) {
    // A GIF of one pixel on a screen of 16000 x 16000.
    std::string gif = gif_quarter_red();
    gif[6] = gif[8] = char(16000 & 0xFF), gif[7] = gif[9] = char(16000 >> 8);
    struct Case {
        const char* file;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"progressive_9500.jpg", flat_jpeg::progressive(9500, 9500), true},  // 541 MB of coefficients
        {"screen_16000.gif", gif, true},                                    // 1 GB, and 1 GB more to scale
        {"progressive_4800.jpg", flat_jpeg::progressive(4800, 4800), false},  // 138 MB: heavy
        {"rows_16000.png", black_png(16000), false},  // read a row at a time to the wanted size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(QString::fromUtf8(c.file), c.bytes);
        const support::Load r = load_picture(QString::fromUtf8(c.file), QSize(48, 48));
        if (!c.refused) {
            EXPECT_EQ(status_of(r), Loaded::picture);
            continue;
        }
        const files::Failure* failure = failure_of(r);
        ASSERT_NE(failure, nullptr);
        EXPECT_TRUE(failure->reason.startsWith(QStringLiteral("would take some "))) << failure->reason.toStdString();
        EXPECT_TRUE(failure->reason.endsWith(QStringLiteral(" MiB of memory to decode, more than 512 MiB")));
    }
}

// What counts as damage: a picture whose data ends early or breaks is one
// that cannot be read, with its reason; the extra bytes that camera files
// often have between a scan's data and the next marker are not damage.
TEST_F(LoadPicture, DamagedPicturesFailAndCameraLeftoversDoNot) {
    QImage noise(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, x * y % 256));
    const std::string end("\xFF\xD9", 2);
    const std::string baseline = encode(noise, "jpeg"), progressive = encode(noise, "jpeg", true);
    const auto scan_at = [](const std::string& jpeg, int nth) {
        std::size_t at = 0;
        for (int i = 0; i < nth; ++i) at = jpeg.find("\xFF\xDA", at + 1);
        return at;
    };
    // A flat progressive picture: its DC scan, then one band of each
    // component, runs of empty blocks. Zeros in a band read as runs of one
    // block, so the band ends long before its last block.
    const std::string flat = flat_jpeg::progressive(64, 64);
    std::string flat_zeroed = flat;
    const std::size_t band = scan_at(flat, 2) + 10;
    flat_zeroed.replace(band, 2, std::string(2, '\0'));
    std::string flat_lost = flat;
    flat_lost.erase(band, 1);
    const std::string gif = gif_quarter_red();
    const char* const cut = "a JPEG whose picture data is damaged";
    const char* const stops = "a JPEG whose picture data ends before the picture does";
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;  // null: loads
    };
    const Case cases[] = {
        {"gif_cut_at_60_percent.gif", gif.substr(0, gif.size() * 6 / 10), "a GIF cut short"},
        {"gif_cut_in_header.gif", gif.substr(0, 100), "a GIF cut short"},
        {"cut_then_end_marker.jpg", baseline.substr(0, baseline.size() / 2) + end, cut},
        {"progressive_cut_then_end_marker.jpg", progressive.substr(0, scan_at(progressive, 3) + 40) + end, cut},
        {"progressive_scans_missing.jpg", progressive.substr(0, scan_at(progressive, 4)) + end, stops},
        {"band_zeroed.jpg", flat_zeroed, cut},
        {"band_byte_lost.jpg", flat_lost, cut},
        // no damage: bytes left between a scan's data and the marker after it
        {"bytes_before_end_marker.jpg", baseline.substr(0, baseline.size() - 2) + std::string(3, '\0') + end, nullptr},
        {"bytes_after_a_scan.jpg", progressive.substr(0, scan_at(progressive, 2)) + "\x12\x34" +
                                       progressive.substr(scan_at(progressive, 2)), nullptr},
        {"flat.jpg", flat, nullptr},
        {"whole.gif", gif, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write(QString::fromUtf8(c.file), c.bytes);
        const support::Load r = load_picture(QString::fromUtf8(c.file), QSize(48, 48));
        if (!c.reason) {
            EXPECT_EQ(status_of(r), Loaded::picture);
            continue;
        }
        const files::Failure* failure = failure_of(r);
        ASSERT_NE(failure, nullptr);
        EXPECT_EQ(failure->reason, QString::fromUtf8(c.reason));
    }
}

// A file rewritten in place while it is read, with another picture of the
// same size, is read once more: the picture is the new one whole, never a
// mix of the two.
TEST_F(LoadPicture, FileRewrittenWhileReadIsReadAgain) {
    exif_bytes::Exif exif;
    QImage copy(8, 8, QImage::Format_RGB32);
    copy.fill(Qt::gray);
    exif.thumbnail = encode(copy, "jpeg");
    const auto camera = [&](int cb, int cr) {
        return exif_bytes::with_segment(flat_jpeg::progressive(16, 16, 130, cb, cr), exif_bytes::app1(exif));
    };
    const std::string reddish = camera(100, 160), bluish = camera(160, 100);
    ASSERT_EQ(reddish.size(), bluish.size());
    write(QStringLiteral("p.jpg"), reddish);
    {
        // An older time of change, so that the rewrite shows however soon it comes.
        QFile file(QStringLiteral("p.jpg"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    int copies = 0;
    const auto rewrite = [&](const QImage&) {
        ++copies;
        QFile file(QStringLiteral("p.jpg"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // in place: no truncation
        ASSERT_EQ(file.write(bluish.data(), qint64(bluish.size())), qint64(bluish.size()));
    };
    const QImage image = picture_of(load_picture(QStringLiteral("p.jpg"), QSize(8, 8), 1.0, nullptr, rewrite));
    ASSERT_EQ(copies, 1);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(qBlue(image.pixel(4, 4)), qRed(image.pixel(4, 4)) + 40);
}

// Anything but a regular file fails at once: a FIFO is never opened for a
// wait on its writer, and a device is never read from. Windows has neither
// FIFOs nor /dev; its devices go by name, in any folder.
TEST_F(LoadPicture, MissingFileOrNoRegularFileFails) {
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.jpg")));
#ifdef _WIN32
    const char* const special[] = {"NUL", "nul.png", "CON.jpg", "folder.jpg\\COM1.png", "AUX"};
#else
    ASSERT_FILES_MADE(support::make_fifo("fifo.png"));
    ASSERT_FILES_MADE(support::make_symlink("zero.jpg", "/dev/zero"));
    ASSERT_FILES_MADE(support::make_symlink("random.png", "/dev/urandom"));
    const char* const special[] = {"fifo.png", "zero.jpg", "random.png"};
#endif
    const auto fails_with_reason = [](const char* path) {
        const support::Load r = load_picture(QString::fromUtf8(path), QSize(48, 48));
        const files::Failure* failure = failure_of(r);
        return failure && failure->subject == QString::fromUtf8(path) && !failure->reason.isEmpty();
    };
    for (const char* path : {"missing.jpg", "folder.jpg"}) EXPECT_TRUE(fails_with_reason(path)) << path;
    for (const char* path : special) EXPECT_TRUE(fails_with_reason(path)) << path;
}

// Once asked to stop, a load fails at its next read of the file.
TEST_F(LoadPicture, StopsWhenAsked) {
    for (const char* format : {"png", "jpeg"}) {
        SCOPED_TRACE(format);
        write(QStringLiteral("p.pic"), encode(quarter_red(), format));
        std::atomic<bool> stop = false;
        EXPECT_EQ(status_of(load_picture(QStringLiteral("p.pic"), QSize(48, 48), 1.0, &stop)), Loaded::picture);
        stop = true;
        EXPECT_EQ(status_of(load_picture(QStringLiteral("p.pic"), QSize(48, 48), 1.0, &stop)), Loaded::failed);
    }
}

}  // namespace
}  // namespace pictures
