#include "pictures/jpeg_scan.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pictures {

namespace {

int next_byte(QIODevice& in) {
    char c;
    return in.getChar(&c) ? static_cast<unsigned char>(c) : -1;
}

bool starts_image(QIODevice& in) {
    return next_byte(in) == 0xFF && next_byte(in) == 0xD8;
}

// Reads the next marker of the header part, stepping over the markers that
// have no length. Returns the marker, with in at its segment's data and
// data_length set to the data's length (0 for a scan's start, FF DA); or -1
// when the stream ends, breaks or ends its image before a scan. Every call
// reads at least two bytes, so a walk of the segments ends with the stream.
int next_segment(QIODevice& in, qint64& data_length) {
    for (;;) {
        int b = next_byte(in);
        if (b != 0xFF) return -1;
        while (b == 0xFF) b = next_byte(in);  // fill bytes
        if (b < 0 || b == 0xD9) return -1;
        if (b == 0xDA) {
            data_length = 0;
            return b;
        }
        if ((b >= 0xD0 && b <= 0xD7) || b == 0x01) continue;  // markers without a length
        const int high = next_byte(in), low = next_byte(in);
        if (high < 0 || low < 0) return -1;
        const int length = high << 8 | low;  // counts its own two bytes
        if (length < 2) return -1;
        data_length = length - 2;
        return b;
    }
}

// Steps over the marker segments of a JPEG stream up to its first scan, by
// their lengths, so that a thumbnail's end marker inside them is skipped.
// False when the stream ends or breaks before a scan.
bool skip_to_scan(QIODevice& in) {
    if (!starts_image(in)) return false;
    for (qint64 length = 0;;) {
        const int marker = next_segment(in, length);
        if (marker == 0xDA) return true;
        if (marker < 0 || !in.seek(in.pos() + length)) return false;
    }
}

// The TIFF structure inside an Exif block. Offsets in it count from its
// first byte; the reads assume that has() said yes.
class Tiff {
public:
    Tiff(QByteArrayView bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

    // True when count bytes from at lie inside the structure.
    bool has(qint64 at, qint64 count) const {
        return at >= 0 && count >= 0 && at <= bytes_.size() && count <= bytes_.size() - at;
    }
    qint64 u16(qint64 at) const { return qint64(byte(at + (big_endian_ ? 0 : 1))) << 8 | byte(at + (big_endian_ ? 1 : 0)); }
    qint64 u32(qint64 at) const {
        return big_endian_ ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
    }
    QByteArrayView bytes() const { return bytes_; }

    // The number of entries of the directory at `at`, when the directory
    // lies whole inside the structure (after the header), with the offset
    // of the next directory after them; -1 otherwise.
    qint64 entries(qint64 at) const {
        if (at < 8 || !has(at, 2)) return -1;
        const qint64 count = u16(at);
        return has(at + 2, count * 12 + 4) ? count : -1;
    }
    // The one number of the entry at `at`, a SHORT or a LONG; -1 for any
    // other type or count.
    qint64 number(qint64 at) const {
        if (u32(at + 4) != 1) return -1;
        switch (u16(at + 2)) {
        case 3: return u16(at + 8);  // a SHORT stands first in the value field
        case 4: return u32(at + 8);
        default: return -1;
        }
    }

private:
    unsigned byte(qint64 at) const { return static_cast<unsigned char>(bytes_[at]); }

    QByteArrayView bytes_;
    bool big_endian_;
};

// The thumbnail of IFD1 in an Exif block's TIFF structure, or empty.
QByteArray thumbnail_in(QByteArrayView tiff_bytes) {
    if (tiff_bytes.size() < 8) return {};
    const bool big_endian = tiff_bytes.startsWith("MM");
    if (!big_endian && !tiff_bytes.startsWith("II")) return {};
    const Tiff tiff(tiff_bytes, big_endian);
    if (tiff.u16(2) != 42) return {};
    const qint64 ifd0 = tiff.u32(4), ifd0_entries = tiff.entries(ifd0);
    if (ifd0_entries < 0) return {};
    const qint64 ifd1 = tiff.u32(ifd0 + 2 + 12 * ifd0_entries), ifd1_entries = tiff.entries(ifd1);
    if (ifd1 == ifd0 || ifd1_entries < 0) return {};
    qint64 offset = -1, length = -1;
    for (qint64 i = 0; i < ifd1_entries; ++i) {
        const qint64 entry = ifd1 + 2 + 12 * i;
        switch (tiff.u16(entry)) {
        case 0x0103:  // compression: 6 is JPEG
            if (tiff.number(entry) != 6) return {};
            break;
        case 0x0201: offset = tiff.number(entry); break;
        case 0x0202: length = tiff.number(entry); break;
        default: break;
        }
    }
    if (offset < 0 || length < 2 || !tiff.has(offset, length)) return {};
    const QByteArrayView thumbnail = tiff.bytes().sliced(offset, length);
    if (!thumbnail.startsWith("\xFF\xD8")) return {};
    return thumbnail.toByteArray();
}

// True when an end-of-image marker follows. Inside scans a 0xFF byte is
// always followed by 0x00 or a marker, so the first FF D9 is the real end;
// 0xFF is rare there, so the search jumps from one to the next.
bool reaches_end_marker(QIODevice& in, std::size_t chunk_size) {
    bool after_ff = false;  // the previous chunk ended in 0xFF
    std::vector<char> chunk(chunk_size);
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

}  // namespace

qint64 JpegFrame::samples() const {
    int most_h = 1, most_v = 1;
    for (const Component& c : components) most_h = std::max(most_h, c.h), most_v = std::max(most_v, c.v);
    qint64 total = 0;
    for (const Component& c : components)
        total += (qint64(width) * c.h + most_h - 1) / most_h * ((qint64(height) * c.v + most_v - 1) / most_v);
    return total;
}

std::optional<JpegFrame> jpeg_frame(QIODevice& in) {
    if (!starts_image(in)) return std::nullopt;
    for (qint64 length = 0;;) {
        const int marker = next_segment(in, length);
        if (marker < 0 || marker == 0xDA) return std::nullopt;
        // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC)
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const QByteArray h = in.read(length);
            if (length < 6 || h.size() != length) return std::nullopt;
            const auto at = [&](int i) { return int(static_cast<unsigned char>(h[i])); };
            JpegFrame frame;
            frame.progressive = (marker & 3) == 2;  // C2, C6, CA and CE
            frame.height = at(1) << 8 | at(2);
            frame.width = at(3) << 8 | at(4);
            const int count = at(5);
            if (frame.width < 1 || frame.height < 1 || count < 1 || count > 4 || length < 6 + 3 * count) return std::nullopt;
            for (int i = 0; i < count; ++i) {
                const JpegFrame::Component c{at(7 + 3 * i) >> 4, at(7 + 3 * i) & 15};
                if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return std::nullopt;
                frame.components.push_back(c);
            }
            return frame;
        }
        if (!in.seek(in.pos() + length)) return std::nullopt;
    }
}

bool jpeg_complete(QIODevice& in, std::size_t chunk) {
    return skip_to_scan(in) && reaches_end_marker(in, chunk < 1 ? 1 : chunk);
}

QByteArray exif_thumbnail(QIODevice& in) {
    if (!starts_image(in)) return {};
    const QByteArrayView exif_head("Exif\0\0", 6);
    for (qint64 length = 0;;) {
        const int marker = next_segment(in, length);
        if (marker < 0 || marker == 0xDA) return {};
        if (marker == 0xE1 && length >= exif_head.size()) {  // APP1
            const QByteArray head = in.read(exif_head.size());
            if (head.size() != exif_head.size()) return {};
            length -= head.size();
            if (head == exif_head) {
                const QByteArray tiff = in.read(length);  // at most 65527 bytes
                return tiff.size() == length ? thumbnail_in(tiff) : QByteArray();
            }
        }
        if (!in.seek(in.pos() + length)) return {};
    }
}

}  // namespace pictures
