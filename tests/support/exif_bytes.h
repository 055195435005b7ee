// Exif blocks written by hand, as a camera writes them or broken on purpose:
// for the tests of the thumbnail's reading and for the benchmarks' camera
// photos.
#pragma once

#include <cstdint>
#include <string>

namespace exif_bytes {

// The fields of an Exif block: the orientation in the first directory
// (IFD0) and, when there is a thumbnail, a second directory (IFD1) naming
// it. The rest are what a camera writes unless a test changes them to make
// a broken block.
struct Exif {
    int orientation = 1;
    std::string thumbnail;  // a JPEG; empty: IFD0 has no next directory
    bool big_endian = false;

    static constexpr std::int64_t as_laid_out = -1;
    std::int64_t ifd1_at = as_laid_out;  // IFD0's link to IFD1
    std::int64_t offset = as_laid_out;   // 0x0201: where the thumbnail is
    std::int64_t length = as_laid_out;   // 0x0202: its byte count
    std::uint16_t number_type = 4;       // of 0x0201 and 0x0202: 4 LONG or 3 SHORT
    std::uint16_t compression = 6;       // 0x0103: 6 is JPEG
    bool names_thumbnail = true;         // false: other tags stand for 0x0201 and 0x0202
};

// Where the TIFF structure puts things: header, IFD0 with one entry, IFD1
// with three, then the thumbnail.
inline constexpr std::uint32_t ifd0_at = 8;
inline constexpr std::uint32_t ifd1_at = ifd0_at + 2 + 12 + 4;
inline constexpr std::uint32_t thumbnail_at = ifd1_at + 2 + 3 * 12 + 4;

// The TIFF structure of an Exif block; offsets in it count from its start.
inline std::string tiff(const Exif& e) {
    std::string out;
    const auto u16 = [&](std::uint32_t v) {
        const char b[2] = {char(v >> 8), char(v)};
        out += e.big_endian ? std::string{b[0], b[1]} : std::string{b[1], b[0]};
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(e.big_endian ? v >> 16 : v & 0xFFFF);
        u16(e.big_endian ? v & 0xFFFF : v >> 16);
    };
    const auto entry = [&](std::uint32_t tag, std::uint32_t type, std::uint32_t value) {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {  // a SHORT stands first in the value field
            u16(value);
            u16(0);
        } else {
            u32(value);
        }
    };
    const auto or_laid_out = [](std::int64_t v, std::uint32_t laid_out) {
        return v == Exif::as_laid_out ? laid_out : std::uint32_t(v);
    };
    out += e.big_endian ? "MM" : "II";
    u16(42);
    u32(ifd0_at);
    u16(1);
    entry(0x0112, 3, std::uint32_t(e.orientation));
    if (e.thumbnail.empty()) {
        u32(0);
        return out;
    }
    u32(or_laid_out(e.ifd1_at, ifd1_at));
    u16(3);
    entry(0x0103, 3, e.compression);
    entry(e.names_thumbnail ? 0x0201 : 0x011A, e.number_type, or_laid_out(e.offset, thumbnail_at));
    entry(e.names_thumbnail ? 0x0202 : 0x011B, e.number_type,
          or_laid_out(e.length, std::uint32_t(e.thumbnail.size())));
    u32(0);
    return out + e.thumbnail;
}

// A JPEG marker segment: FF, marker, the length of data and its own two
// bytes, data. data must fit in 65533 bytes.
inline std::string segment(char marker, const std::string& data) {
    const std::size_t length = data.size() + 2;
    return std::string{'\xFF', marker, char(length >> 8), char(length & 0xFF)} + data;
}

// The Exif block as a JPEG segment: APP1, "Exif\0\0", the TIFF structure.
inline std::string app1(const Exif& e) { return segment('\xE1', std::string("Exif\0\0", 6) + tiff(e)); }

// jpeg with a segment put right after its start of image, where a camera
// puts its Exif block.
inline std::string with_segment(const std::string& jpeg, const std::string& segment) {
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

}  // namespace exif_bytes
