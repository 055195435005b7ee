// Progressive JPEG files of one flat colour written by hand, so that a
// picture of hundreds of megapixels costs a few hundred kilobytes and
// milliseconds to make: every block has the same DC coefficient and no AC
// coefficients, coded as a first DC scan and one band per component (runs
// of empty blocks), in three full components (4:4:4).
#pragma once

#include <cstdint>
#include <string>

namespace flat_jpeg {

// Writes bits high bit first, with a zero byte stuffed after each 0xFF.
class BitWriter {
public:
    void put(std::uint32_t code, int length) {
        for (int i = length - 1; i >= 0; --i) {
            byte_ = byte_ << 1 | (code >> i & 1);
            if (++count_ == 8) flush_byte();
        }
    }
    // Pads the last byte with ones, as a scan's data ends.
    std::string finish() {
        while (count_ != 0) put(1, 1);
        return std::move(out_);
    }

private:
    void flush_byte() {
        out_ += char(byte_);
        if (byte_ == 0xFF) out_ += '\0';
        byte_ = 0;
        count_ = 0;
    }
    std::string out_;
    std::uint32_t byte_ = 0;
    int count_ = 0;
};

inline std::string segment(int marker, const std::string& data) {
    const std::size_t length = data.size() + 2;
    return std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + data;
}

// The number of bits of |v| (its DC category).
inline int category(int v) {
    int bits = 0;
    for (unsigned a = unsigned(v < 0 ? -v : v); a != 0; a >>= 1) ++bits;
    return bits;
}

// A width x height progressive JPEG of the colour (y, cb, cr), each 0..255.
inline std::string progressive(int width, int height, int y = 130, int cb = 160, int cr = 100) {
    std::string out("\xFF\xD8", 2);
    out += segment(0xDB, std::string(1, '\0') + std::string(64, '\1'));  // quantisation: all 1
    std::string frame{8, char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF), 3};
    for (int c = 1; c <= 3; ++c) frame += std::string{char(c), 0x11, 0};
    out += segment(0xC2, frame);
    // DC: category 0 is "0", categories 1..11 five bits from 10000.
    std::string dc{0x00, 1, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int v = 0; v <= 11; ++v) dc += char(v);
    // AC: the runs of empty blocks EOB0..EOB14 (0x00, 0x10, .. 0xE0), four bits each.
    std::string ac{0x10, 0, 0, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int r = 0; r <= 14; ++r) ac += char(r << 4);
    out += segment(0xC4, dc + ac);
    const std::int64_t blocks = std::int64_t((width + 7) / 8) * ((height + 7) / 8);
    {
        out += segment(0xDA, std::string{3, 1, 0, 2, 0, 3, 0, 0, 0, 0});
        BitWriter bits;
        const int dc_values[3] = {8 * (y - 128), 8 * (cb - 128), 8 * (cr - 128)};
        for (int c = 0; c < 3; ++c) {  // the first block's difference; every other block's is 0
            const int v = dc_values[c], size = category(v);
            if (size == 0) {
                bits.put(0, 1);
                continue;
            }
            bits.put(0x10 + std::uint32_t(size - 1), 5);
            bits.put(std::uint32_t(v >= 0 ? v : v + (1 << size) - 1), size);
        }
        for (std::int64_t b = 1; b < blocks * 3; ++b) bits.put(0, 1);
        out += bits.finish();
    }
    for (int c = 1; c <= 3; ++c) {
        out += segment(0xDA, std::string{1, char(c), 0, 1, 63, 0});
        BitWriter bits;
        for (std::int64_t left = blocks; left > 0;) {
            const std::int64_t run = left < 32767 ? left : 32767;
            int r = 0;
            while ((std::int64_t(2) << r) <= run) ++r;
            bits.put(std::uint32_t(r), 4);
            bits.put(std::uint32_t(run - (std::int64_t(1) << r)), r);
            left -= run;
        }
        out += bits.finish();
    }
    return out + std::string("\xFF\xD9", 2);
}

}  // namespace flat_jpeg
