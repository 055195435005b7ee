#include "files/settings.h"

#include "files/lines.h"
#include "files/text.h"

namespace files {

namespace {

constexpr std::uint32_t kMaxColour = 0xFFFFFF;  // 0x00BBGGRR
constexpr std::int16_t kMaxLineStyle = 6;       // the styles a line accepts

// One delimited item. well_formed is false for a quoted item that does not
// close on its line or has text after its closing quote.
struct Item {
    std::string_view text;
    bool well_formed = true;
    int line = 0;  // where it starts, from 1
};

// Reads line 1 whole, then items, front to back; never goes back.
class Reader {
public:
    explicit Reader(std::string_view bytes) : s_(bytes) {}

    // The next line without its line end; nullopt at the end of the file.
    std::optional<std::string_view> line() {
        if (pos_ >= s_.size()) return std::nullopt;
        const std::size_t end = lines::find_end(s_, pos_);
        const std::string_view text = s_.substr(pos_, end - pos_);
        pos_ = end < s_.size() ? lines::skip_end(s_, end) : end;
        return text;
    }

    // The next item; nullopt at the end of the file. A blank line is an
    // empty item.
    std::optional<Item> item() {
        if (pos_ >= s_.size()) return std::nullopt;
        skip_spaces();
        const int at = line_number();
        std::optional<Item> read = unnumbered_item();
        read->line = at;
        return read;
    }

    // The line that the next byte is on, from 1.
    int line_number() const {
        int n = 1;
        for (std::size_t p = lines::find_end(s_, 0); p < pos_; p = lines::find_end(s_, lines::skip_end(s_, p))) ++n;
        return n;
    }

private:
    std::optional<Item> unnumbered_item() {
        if (pos_ < s_.size() && s_[pos_] == '"') return quoted();
        std::size_t end = pos_;
        while (end < s_.size() && s_[end] != ',' && !lines::is_line_end(s_[end])) ++end;
        std::string_view text = s_.substr(pos_, end - pos_);
        while (text.ends_with(' ')) text.remove_suffix(1);  // "255 ," reads as 255
        pos_ = end;
        skip_delimiter();
        return Item{text};
    }

    // A comma inside quotes belongs to the item; the quotes do not.
    Item quoted() {
        const std::size_t open = pos_;
        std::size_t close = open + 1;
        while (close < s_.size() && s_[close] != '"' && !lines::is_line_end(s_[close])) ++close;
        if (close >= s_.size() || s_[close] != '"') {
            pos_ = close;
            skip_delimiter();
            return Item{{}, false};
        }
        const std::string_view text = s_.substr(open + 1, close - open - 1);
        pos_ = close + 1;
        skip_spaces();
        const bool clean = pos_ >= s_.size() || s_[pos_] == ',' || lines::is_line_end(s_[pos_]);
        if (!clean) pos_ = lines::find_end(s_, pos_);
        skip_delimiter();
        return Item{text, clean};
    }

    void skip_spaces() {
        while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    }

    // Steps over the comma or line end at pos_, if any.
    void skip_delimiter() {
        if (pos_ >= s_.size()) return;
        pos_ = s_[pos_] == ',' ? pos_ + 1 : lines::skip_end(s_, pos_);
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// A whole decimal number with an optional sign; empty text is 0. nullopt for
// anything else (fractions, exponents, letters, inner spaces) and for values
// beyond limit in size, which no caller accepts anyway.
std::optional<std::int64_t> whole_number(std::string_view t, std::int64_t limit) {
    if (t.empty()) return 0;
    const bool negative = t.front() == '-';
    if (t.front() == '-' || t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::int64_t n = 0;
    for (const char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        if (n > limit) return std::nullopt;
    }
    return negative ? -n : n;
}

std::optional<std::uint32_t> colour(const Item& item) {
    if (!item.well_formed) return std::nullopt;
    const auto n = whole_number(item.text, kMaxColour);
    if (!n || *n < 0) return std::nullopt;
    return std::uint32_t(*n);
}

std::optional<std::int16_t> line_style(const Item& item) {
    if (!item.well_formed) return std::nullopt;
    const auto n = whole_number(item.text, kMaxLineStyle);
    if (!n || *n < 0) return std::nullopt;
    return std::int16_t(*n);
}

std::optional<QString> factor(const Item& item) {
    if (!item.well_formed) return std::nullopt;
    return decode_line(item.text);
}

// What each item is, for the reason of a failure.
constexpr const char* kWindowColour = "window colour";
constexpr const char* kTileColour = "tile colour";
constexpr const char* kForeground = "text colour";
constexpr const char* kLineStyle = "line style";

// Reads the next item into out; false when it is missing or refused, and
// then why is the reason, naming the item, its line and what it holds.
template <class T, class Convert>
bool read_item(Reader& in, std::optional<T>& out, Convert convert, const char* what, const char* range,
               QString& why, int* line = nullptr) {
    const std::optional<Item> item = in.item();
    if (!item) {
        why = QStringLiteral("ends before the %1").arg(QLatin1String(what));
        return false;
    }
    if (line) *line = item->line;
    out = convert(*item);
    if (out) return true;
    const QString where = QStringLiteral("line %1: %2").arg(item->line).arg(QLatin1String(what));
    why = item->well_formed ? QStringLiteral("%1 \"%2\" is not a whole number from %3")
                                  .arg(where, decode_line(item->text), QLatin1String(range))
                            : QStringLiteral("%1 has text after its quotes, or they do not close").arg(where);
    return false;
}

bool read_items(Reader& in, SettingsRead& r) {
    Settings& v = r.values;
    const std::optional<std::string_view> first = in.line();
    if (!first) {
        r.reason = QStringLiteral("empty");
        return false;
    }
    v.list_path = decode_line(*first);
    QString& why = r.reason;
    return read_item(in, v.window_colour, colour, kWindowColour, "0 to 16777215", why) &&
           read_item(in, v.tile_colour, colour, kTileColour, "0 to 16777215", why) &&
           read_item(in, v.foreground, colour, kForeground, "0 to 16777215", why) &&
           read_item(in, v.line_style, line_style, kLineStyle, "0 to 6", why) &&
           read_item(in, v.factor, factor, "shuffle factor", "", why, &r.factor_line);
}

}  // namespace

QString message_text(SettingsMessage m) {
    switch (m) {
    case SettingsMessage::missing:
        return QStringLiteral("Nebyl nalezen inicializační soubor vavedodov.ini");
    case SettingsMessage::faulty:
        return QStringLiteral("Nastala chyba při načítání inicializačního souboru vavedodov.ini");
    case SettingsMessage::none:
        break;
    }
    return {};
}

SettingsRead parse_settings(std::string_view bytes) {
    SettingsRead r;
    Reader in(bytes);
    if (!read_items(in, r)) r.message = SettingsMessage::faulty;
    else r.reason.clear();
    return r;
}

}  // namespace files
