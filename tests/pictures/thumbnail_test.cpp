// The camera's small copy of a photo in its Exif block: found in the header
// segments, refused when anything about it is out of place, and shown
// before the photo, turned and cut as the photo will be.
#include "pictures/jpeg_scan.h"
#include "pictures/loader.h"

#include <QBuffer>
#include <QPainter>

#include "tests/support/encoded.h"
#include "tests/support/exif_bytes.h"
#include "tests/support/picture_loads.h"
#include "tests/support/temp_folder.h"

#include <atomic>
#include <string_view>
#include <vector>

namespace pictures {
namespace {

using exif_bytes::app1;
using exif_bytes::Exif;
using exif_bytes::segment;
using exif_bytes::with_segment;

// An encoding that gives no bytes is only recorded as a failure and the empty string still goes
// back, since a fatal assertion cannot stand in a function that returns a value.
std::string encoded(const QImage& image, const char* format) {
    std::string bytes = support::encoded(image, format, 95);
    EXPECT_FALSE(bytes.empty()) << format;
    return bytes;
}

std::string jpeg_of(const QImage& image) { return encoded(image, "jpeg"); }

QImage filled(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Runs the scan on bytes in memory. An empty result stands for "no thumbnail found", which is what
// the tests on broken blocks look for.
QByteArray thumbnail_of(const std::string& file) {
    QByteArray bytes = QByteArray::fromStdString(file);
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    return exif_thumbnail(in);
}

// Overwrites in place, so the length and all later offsets stay as they were, provided the new
// bytes fit before the end. It works on its own copy, so one good file can serve for many broken
// ones.
std::string patched(std::string s, std::size_t at, std::string_view bytes) {
    return s.replace(at, bytes.size(), bytes);
}

// Where the TIFF structure starts in a file made by with_segment(jpeg, app1(…)):
// after the start of image, the segment's marker and length, and "Exif\0\0".
constexpr std::size_t tiff_in_file = 2 + 4 + 6;

// Photo and thumbnail differ in size and colour, so their bytes differ and returning the wrong one
// of the two cannot pass.
class ExifThumbnail : public ::testing::Test {
protected:
    const std::string photo = jpeg_of(filled({16, 16}, Qt::gray));
    const std::string thumbnail = jpeg_of(filled({8, 8}, Qt::white));

    // Replaces whatever thumbnail e carried and leaves its other fields alone, so callers set only
    // the field they want to bend.
    std::string photo_with(Exif e) const {
        e.thumbnail = thumbnail;
        return with_segment(photo, app1(e));
    }
};

TEST_F(ExifThumbnail, FoundInEitherByteOrderAfterOtherSegments) {
    Exif big_endian, shorts;
    big_endian.big_endian = true;
    shorts.number_type = 3;
    // The count of 33 keeps the zero byte inside the literal, which would otherwise end the
    // string: 28 characters of name, the zero, then 4 of content.
    const std::string xmp = segment('\xE1', std::string("http://ns.adobe.com/xap/1.0/\0<x/>", 33));
    const std::pair<const char*, std::string> cases[] = {
        {"little-endian", photo_with({})},
        {"big-endian", photo_with(big_endian)},
        {"offset and length as SHORT", photo_with(shorts)},
        {"after an APP1 that is not Exif", with_segment(photo_with({}), xmp)},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(thumbnail_of(file), QByteArray::fromStdString(thumbnail)) << name;
}

TEST_F(ExifThumbnail, NoneFromBrokenOrHostileBlocks) {
    // The thumbnail is put in after the change has run, so a change can bend the fields that
    // describe it but not its bytes.
    const auto photo_with_change = [&](auto change) {
        Exif e;
        change(e);
        return photo_with(e);
    };
    // Counted from the start of the TIFF structure: the first byte after the thumbnail, which is
    // also where the block ends. A segment's marker and length take 4 bytes, so in
    // copy_after_block an offset of tiff_end + 4 lands exactly on the second copy's first byte.
    const std::uint32_t tiff_end = exif_bytes::thumbnail_at + std::uint32_t(thumbnail.size());
    // A comment segment with a second copy of the thumbnail right after the
    // Exif block: bounds checked against the file instead of the segment
    // would find it there.
    const auto copy_after_block = [&](auto change) {
        const std::string comment = segment('\xFE', thumbnail);
        Exif e;
        e.thumbnail = thumbnail;
        change(e);
        // The first 2 bytes are the start of image marker; both segments have to come after it and
        // before the rest of the photo.
        return photo.substr(0, 2) + app1(e) + comment + photo.substr(2);
    };
    const std::string whole = photo_with({});
    // The segment's big-endian length follows the start of image and the marker, 2 bytes each. The
    // masks matter where char is signed: a byte such as 0x90 would otherwise widen to a negative
    // number and spoil the sum.
    const std::size_t segment_length = std::size_t(whole[4] & 0xFF) << 8 | (whole[5] & 0xFF);
    // Each row spoils one thing in a file that otherwise yields its thumbnail. In the row past
    // 2^32, 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, so a sum taken in that width would look as
    // if it lay inside the segment.
    const std::pair<const char*, std::string> cases[] = {
        {"offset past the segment",
         copy_after_block([&](Exif& e) { e.offset = tiff_end + 4; })},
        {"length past the segment",
         copy_after_block([&](Exif& e) { e.length = std::int64_t(thumbnail.size()) + 1; })},
        {"offset and length past 2^32", photo_with_change([](Exif& e) { e.offset = 0xFFFFFFF0; e.length = 0x20; })},
        {"too short for a JPEG start", photo_with_change([](Exif& e) { e.length = 1; })},
        {"not a JPEG start", photo_with_change([&](Exif& e) {
             // Moved on by one byte and shortened by one, the range still ends where the thumbnail
             // ends. The bounds hold, and only the check of the first bytes can refuse it.
             e.offset = exif_bytes::thumbnail_at + 1;
             e.length = std::int64_t(thumbnail.size()) - 1;
         })},
        {"no IFD1", photo_with_change([](Exif& e) { e.ifd1_at = 0; })},
        {"IFD1 is IFD0", photo_with_change([](Exif& e) { e.ifd1_at = exif_bytes::ifd0_at; })},
        {"IFD1 past the segment", photo_with_change([](Exif& e) { e.ifd1_at = 0xFFFFFFF0; })},
        {"IFD1 cut by the segment's end", photo_with_change([&](Exif& e) { e.ifd1_at = tiff_end - 20; })},
        {"IFD0's entries past the segment", patched(whole, tiff_in_file + exif_bytes::ifd0_at, "\xFF\xFF")},
        {"thumbnail tags absent", photo_with_change([](Exif& e) { e.names_thumbnail = false; })},
        {"offset and length as text", photo_with_change([](Exif& e) { e.number_type = 2; })},
        {"not compressed as JPEG", photo_with_change([](Exif& e) { e.compression = 1; })},
        {"unknown byte order", patched(whole, tiff_in_file, "XX")},
        {"no TIFF mark 42", patched(whole, tiff_in_file + 2, "\x2B")},
        {"no Exif name", patched(whole, tiff_in_file - 6, "Exig")},
        {"segment shorter than its block",
         patched(whole, 4, std::string{char((segment_length - 10) >> 8), char((segment_length - 10) & 0xFF)})},
        {"file ends in the block", whole.substr(0, tiff_in_file + tiff_end - 2)},
        {"Exif block after the first scan", photo + app1(Exif{1, thumbnail})},
    };
    // The unspoilt file must give its thumbnail first; otherwise the empty results below would
    // prove nothing about the changes.
    ASSERT_EQ(thumbnail_of(whole), QByteArray::fromStdString(thumbnail));
    for (const auto& [name, file] : cases) EXPECT_TRUE(thumbnail_of(file).isEmpty()) << name;
}

// Four quarters: red, blue / green, yellow.
QImage quarters(QSize size) {
    // Red fills the whole image and the other three quarters are painted over it. With an odd
    // width or height the spare column or row goes to the right or bottom quarters.
    QImage image = filled(size, Qt::red);
    QPainter painter(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(w, 0, size.width() - w, h, Qt::blue);
    painter.fillRect(0, h, w, size.height() - h, Qt::green);
    painter.fillRect(w, h, size.width() - w, size.height() - h, Qt::yellow);
    return image;
}

// JPEG and scaling shift the colours a little, so each channel only has to be clearly high or
// clearly low. Anything from 80 to 180 is neither and gives '?', which matches no expected string,
// so blended quarters fail.
char colour_name(QRgb c) {
    const auto high = [](int v) { return v > 180; };
    const auto low = [](int v) { return v < 80; };
    if (high(qRed(c)) && low(qGreen(c)) && low(qBlue(c))) return 'R';
    if (low(qRed(c)) && low(qGreen(c)) && high(qBlue(c))) return 'B';
    if (low(qRed(c)) && high(qGreen(c)) && low(qBlue(c))) return 'G';
    if (high(qRed(c)) && high(qGreen(c)) && low(qBlue(c))) return 'Y';
    return '?';
}

// The colours in the middle of the four quarters, row by row.
std::string quarter_colours(const QImage& image) {
    std::string out;
    // The middles lie far from the seams, where scaling and JPEG mix neighbouring colours. For 60
    // x 36 the samples are at x 15 and 45, y 9 and 27.
    for (const int y : {image.height() / 4, image.height() * 3 / 4})
        for (const int x : {image.width() / 4, image.width() * 3 / 4}) out += colour_name(image.pixel(x, y));
    return out;
}

// Loads path, keeping every early image.
struct Loading {
    support::Load result;
    std::vector<QImage> early;
};
Loading load_keeping_early(const char* path, QSize size, qreal dpr = 1.0, const std::atomic<bool>* stop = nullptr) {
    Loading l;
    // The callback writes into the local l, so it may run only while load_picture does.
    l.result = load_picture(QString::fromUtf8(path), size, dpr, stop, [&](const QImage& image) { l.early.push_back(image); });
    return l;
}

class EarlyCopy : public InTempFolder {};

// Every camera orientation, against where its quarters end up: turns and
// mirrors in the wrong direction put other colours in the corners.
TEST_F(EarlyCopy, TurnedAsThePictureAndStretchedToSize) {
    // The quarters are stored as RB over GY. Orientation 6 is shown turned a quarter clockwise:
    // the left column, G below R, becomes the top row read as G, R, and the right column becomes
    // the bottom row Y, B, hence "GRYB".
    const std::pair<int, const char*> cases[] = {
        {1, "RBGY"}, {2, "BRYG"}, {3, "YGBR"}, {4, "GYRB"}, {5, "RGBY"}, {6, "GRYB"}, {7, "YBGR"}, {8, "BYRG"},
    };
    // Neither the 2:1 picture nor its turned 1:2 form has these 5:3 proportions, so every
    // orientation has to be stretched to fit.
    const QSize size(60, 36);
    for (const auto& [orientation, colours] : cases) {
        SCOPED_TRACE(orientation);
        // Copy and picture are both 2:1, so nothing is cut here and only turning and stretching
        // are tested.
        write(QStringLiteral("p.jpg"), with_segment(jpeg_of(quarters({80, 40})), app1({orientation, jpeg_of(quarters({40, 20}))})));
        const Loading l = load_keeping_early("p.jpg", size, 2.0);
        ASSERT_EQ(support::status_of(l.result), Loaded::picture);
        ASSERT_EQ(l.early.size(), 1u);
        // The size asked for is in image pixels: a ratio of 2.0 is only noted on the image and
        // does not double it.
        EXPECT_EQ(l.early[0].size(), size);
        EXPECT_EQ(l.early[0].devicePixelRatio(), 2.0);
        EXPECT_EQ(quarter_colours(l.early[0]), colours);
        EXPECT_EQ(quarter_colours(support::picture_of(l.result)), colours);
        // Asking for early images must not alter the final picture, so it is compared with a load
        // that has no callback.
        EXPECT_EQ(support::picture_of(l.result),
                  support::picture_of(load_picture(QStringLiteral("p.jpg"), size, 2.0)));
    }
}

// A 4:3 copy of a 3:2 picture, black bands above and below as cameras make
// it: cut to the picture's proportions before it is turned, no border of the
// early image is black.
TEST_F(EarlyCopy, LosesTheCameraBands) {
    QImage banded = filled({48, 36}, Qt::black);
    // A 3:2 picture 48 wide is 32 high, which leaves (36 - 32) / 2 = 2 black rows above and below.
    QPainter(&banded).fillRect(0, 2, 48, 32, Qt::lightGray);
    for (const int orientation : {1, 6}) {
        write(QStringLiteral("p.jpg"), with_segment(jpeg_of(filled({60, 40}, Qt::gray)), app1({orientation, jpeg_of(banded)})));
        // The size of the copy once cut to 48 x 32, with the sides swapped by the quarter turn of
        // orientation 6.
        const QSize own_size = orientation == 6 ? QSize(32, 48) : QSize(48, 32);
        // QSize() is invalid and asks for no scaling, so the early image keeps the cut copy's own
        // size.
        for (const QSize size : {QSize(36, 24), QSize()}) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", size " << size.width());
            const Loading l = load_keeping_early("p.jpg", size);
            ASSERT_EQ(l.early.size(), 1u);
            const QImage& early = l.early[0];
            EXPECT_EQ(early.size(), size.isValid() ? size : own_size);
            // All four borders are counted, since orientation 6 would bring the bands to the left
            // and right. Corners count twice, which does no harm when the sum has to be 0. The
            // limit of 100 lies between black and the light grey of 192, with room for JPEG's
            // errors.
            int black = 0;
            for (int x = 0; x < early.width(); ++x)
                black += (qGray(early.pixel(x, 0)) < 100) + (qGray(early.pixel(x, early.height() - 1)) < 100);
            for (int y = 0; y < early.height(); ++y)
                black += (qGray(early.pixel(0, y)) < 100) + (qGray(early.pixel(early.width() - 1, y)) < 100);
            EXPECT_EQ(black, 0);
        }
    }
}

TEST_F(EarlyCopy, NotMadeWhenTheFileOrTheCopyIsWrong) {
    const std::string thumbnail = jpeg_of(quarters({40, 20}));
    const std::string photo = jpeg_of(quarters({80, 40}));
    const std::string with_copy = with_segment(photo, app1({1, thumbnail}));
    // Marker, length and sample precision take 2 + 2 + 1 bytes, which puts the height at 5 and the
    // width at 7.
    const std::size_t frame = photo.find("\xFF\xC0");  // height and width follow at 5
    // If the marker were not found, npos + 5 would wrap round to 4 and the patch would land in the
    // wrong place.
    ASSERT_NE(frame, std::string::npos);
    // 0x4E20 is 20000, so the header claims 20000 x 20000, or 400 million pixels, while the data
    // stays small. The patch comes before the segment is put in, because frame was found in the
    // plain photo.
    const std::string huge = with_segment(patched(photo, frame + 5, "\x4E\x20\x4E\x20"), app1({1, thumbnail}));
    struct Case {
        const char* name;
        std::string bytes;
        bool stop;
        Loaded status;
    };
    // A fault in the copy alone costs only the early image and the picture still loads. A fault in
    // the file, or a stop, fails the load, and then no early image may have been shown either,
    // even where the copy itself is whole.
    const Case cases[] = {
        {"a PNG", encoded(quarters({80, 40}), "png"), false, Loaded::picture},
        {"no thumbnail", with_segment(photo, app1({1, ""})), false, Loaded::picture},
        {"thumbnail not a picture", with_segment(photo, app1({1, "\xFF\xD8 not a picture"})), false, Loaded::picture},
        {"thumbnail cut short", with_segment(photo, app1({1, thumbnail.substr(0, thumbnail.size() * 3 / 4)})), false,
         Loaded::picture},
        {"thumbnail larger than the picture", with_segment(jpeg_of(quarters({20, 10})), app1({1, thumbnail})), false,
         Loaded::picture},
        {"file cut short", with_copy.substr(0, with_copy.size() * 3 / 4), false, Loaded::failed},
        {"picture claims too many pixels", huge, false, Loaded::failed},
        {"stopped already", with_copy, true, Loaded::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extension fits neither format, so the PNG and JPEG rows load by their content alone.
        write(QStringLiteral("p.pic"), c.bytes);
        // Set before the load begins and never changed, so the last row covers a load that was
        // stopped before its start, not one interrupted midway.
        const std::atomic<bool> stop = c.stop;
        const Loading l = load_keeping_early("p.pic", QSize(48, 48), 1.0, &stop);
        EXPECT_EQ(support::status_of(l.result), c.status);
        EXPECT_TRUE(l.early.empty());
    }
}

}  // namespace
}  // namespace pictures
