#include "files/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace files {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Windows-1250 for bytes 0x80 to 0xFF. The five bytes that the code page
// leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of
// the same number, as the system converters do.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Length of the UTF-8 sequence starting at s[i], or 0 when it is malformed.
std::size_t utf8_sequence(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t low = 0;  // smallest code point of that length: no overlong forms
    if (lead >= 0xC2 && lead <= 0xDF) { n = 2; low = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { n = 3; low = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { n = 4; low = 0x10000; }
    else return 0;
    if (s.size() - i < n) return 0;
    std::uint32_t cp = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < low || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8_sequence(bytes, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

QChar windows_1250_char(unsigned char byte) {
    return byte < 0x80 ? QChar(byte) : QChar(kWindows1250High[byte - 0x80]);
}

// From our own table rather than the system's converters: the same on every
// system, and no converter library to load while a list is stepped through.
QString decode_windows_1250(std::string_view bytes) {
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* to = out.data();  // not out[i], which checks for sharing at every character
    for (const char byte : bytes) *to++ = windows_1250_char(static_cast<unsigned char>(byte));
    return out;
}

std::optional<std::string> encode_windows_1250(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            out += char(c.unicode());
            continue;
        }
        const auto* at = std::find(kWindows1250High.begin(), kWindows1250High.end(), c.unicode());
        if (at == kWindows1250High.end()) return std::nullopt;
        out += char(0x80 + (at - kWindows1250High.begin()));
    }
    return out;
}

QString decode_line(std::string_view bytes) {
    if (!is_utf8(bytes)) return decode_windows_1250(bytes);
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

}  // namespace files
