// PNG files written by hand, so that a picture of hundreds of megapixels
// costs a few megabytes and milliseconds to make: for the tests of picture
// loading and of the windows that load pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace png_bytes {

inline std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFF;
    for (const char b : bytes) {
        c ^= static_cast<unsigned char>(b);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

inline std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

inline std::string png_chunk(const std::string& type_and_data) {
    return be32(std::uint32_t(type_and_data.size() - 4)) + type_and_data + be32(crc32(type_and_data));
}

inline std::string png(std::uint32_t side, const std::string& zlib_rows) {
    return std::string("\x89PNG\r\n\x1A\n", 8) +
           png_chunk("IHDR" + be32(side) + be32(side) + std::string("\x08\x02\0\0\0", 5)) +
           png_chunk("IDAT" + zlib_rows) + png_chunk("IEND");
}

// A zlib stream of n zero bytes, written by hand so that hundreds of
// megabytes cost a few: one fixed-code block of a literal 0 and then
// copies of 258 bytes at distance 1, 13 bits each.
inline std::string zlib_zeros(std::uint64_t n) {
    std::string out("\x78\x01", 2);
    std::uint32_t bits = 0;
    int count = 0;
    const auto put = [&](std::uint32_t code, int length) {  // Huffman codes go high bit first
        for (int i = length - 1; i >= 0; --i) {
            bits |= ((code >> i) & 1) << count;
            if (++count == 8) {
                out += char(bits);
                bits = 0;
                count = 0;
            }
        }
    };
    put(0b110, 3);  // in stream order: last block, fixed codes
    put(0x30, 8);   // literal 0
    std::uint64_t left = n - 1;
    for (; left >= 258; left -= 258) {
        put(0xC5, 8);  // length 258
        put(0, 5);     // distance 1
    }
    for (; left > 0; --left) put(0x30, 8);
    put(0, 7);  // end of block
    if (count > 0) out += char(bits);
    return out + be32(std::uint32_t(n % 65521) << 16 | 1);  // Adler-32 of zeros
}

// A complete black RGB PNG of side x side pixels, a few bytes a row.
inline std::string black_png(std::uint32_t side) {
    return png(side, zlib_zeros(std::uint64_t(side) * (1 + 3 * side)));
}

}  // namespace png_bytes
