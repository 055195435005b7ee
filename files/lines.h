// Line ends in the program's text files: CR LF, a lone CR or a lone LF.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace files::lines {

constexpr bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Position of the first CR or LF at or after from, or s.size(). Looks at
// eight bytes at a time, as list files run to hundreds of megabytes.
inline std::size_t find_end(std::string_view s, std::size_t from) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    constexpr std::uint64_t highs = 0x8080808080808080u;
    const auto has_zero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    std::size_t i = from;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        const std::uint64_t hits = has_zero(word ^ (ones * '\r')) | has_zero(word ^ (ones * '\n'));
        if (hits == 0) continue;
        // The lowest flagged byte is always a real match; false flags only
        // appear above a real one.
        if constexpr (std::endian::native == std::endian::little)
            return i + std::size_t(std::countr_zero(hits)) / 8;
        break;  // other byte orders finish byte by byte
    }
    while (i < s.size() && !is_line_end(s[i])) ++i;
    return i;
}

// Position after the line end at pos (s[pos] is CR or LF).
inline std::size_t skip_end(std::string_view s, std::size_t pos) {
    return s[pos] == '\r' && pos + 1 < s.size() && s[pos + 1] == '\n' ? pos + 2 : pos + 1;
}

// Position after the line that starts at pos and its line end.
inline std::size_t next_line(std::string_view s, std::size_t pos) {
    const std::size_t end = find_end(s, pos);
    return end < s.size() ? skip_end(s, end) : end;
}

}  // namespace files::lines
