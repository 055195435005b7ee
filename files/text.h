// Decoding of the lines of the program's text files.
#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace files {

// One line's bytes, without its line end, as text. Valid UTF-8 is read as
// UTF-8 (a leading byte-order mark dropped), anything else as Windows-1250,
// so files written on Windows and on Linux both read alike.
QString decode_line(std::string_view bytes);

// True when the bytes are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view bytes);

// Windows-1250 to text, from the program's own table (windows_1250_char):
// the same on every system, whatever converters it has.
QString decode_windows_1250(std::string_view bytes);

// The other way: the Windows-1250 bytes of text, nullopt when a character
// has none. decode_windows_1250 gives the text back.
std::optional<std::string> encode_windows_1250(const QString& text);

// The program's table of Windows-1250, which the tests hold against the
// system's converter where it has one; bytes below 0x80 are ASCII.
QChar windows_1250_char(unsigned char byte);

}  // namespace files
