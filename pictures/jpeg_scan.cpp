#include "jpeg_scan.h"

#include <cstring>
#include <vector>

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

bool jpeg_complete(QIODevice& in, std::size_t chunk) {
    return skip_to_scan(in) && reaches_end_marker(in, chunk < 1 ? 1 : chunk);
}

}  // namespace pictures
