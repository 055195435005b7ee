// The settings file "Vavedodov.ini": the list-file path on line 1, then five
// items delimited by commas or line ends (three colours, the line style of the
// two board lines, the shuffle factor).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace files {

enum class SettingsMessage { none, missing, faulty };

// The text of the message box for m; empty for none.
QString message_text(SettingsMessage m);

// What was read, in file order, up to the first failure; an unset value was
// not read, and nor was anything after it.
struct Settings {
    std::optional<QString> list_path;            // line 1, whole, nothing trimmed
    std::optional<std::uint32_t> window_colour;  // item 1, 0x00BBGGRR: 0 .. 16777215
    std::optional<std::uint32_t> tile_colour;    // item 2, same range
    std::optional<std::uint32_t> foreground;     // item 3, same range
    std::optional<std::int16_t> line_style;      // item 4, 0 .. 6
    std::optional<QString> factor;               // item 5, as written, unchecked
    bool operator==(const Settings&) const = default;
};

struct SettingsRead {
    Settings values;
    SettingsMessage message = SettingsMessage::none;  // none or faulty here
    // Why the file is faulty, naming the item, its line and what it holds
    // ("line 2: tile colour "16777216" is not a whole number from 0 to
    // 16777215"); empty unless faulty.
    QString reason;
    int factor_line = 0;  // the line of the shuffle factor, from 1; 0 when it was not read
};

// Reads the bytes of an opened settings file. A file that ends before the
// fifth item, an item that is not a whole number or is out of its range, and
// an item with text after its closing quote give faulty.
SettingsRead parse_settings(std::string_view bytes);

}  // namespace files
