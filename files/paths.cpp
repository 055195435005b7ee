#include "files/paths.h"

#include "files/text.h"

#include <optional>
#include <system_error>
#include <utility>

namespace files {

namespace fs = std::filesystem;

namespace {

bool names_something(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Paths are bytes on some systems and UTF-16 on others; one overload of each
// pair serves this system. Bytes are read as UTF-8, and each byte that is
// no part of well-formed UTF-8 (a name from a Windows disk or a FAT card) as
// the lone surrogate U+DC00 + byte, which no well-formed text holds: the
// text gives back the very bytes, so that every name on the disk opens.
constexpr char16_t kRawByte = 0xDC00;

[[maybe_unused]] QString native_to_text(const std::string& s) {
    QString text;
    text.reserve(qsizetype(s.size()));
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t run = i;  // the longest well-formed stretch from i
        while (run < s.size() && static_cast<unsigned char>(s[run]) < 0x80) ++run;
        std::size_t n = 1;
        if (run == i) {
            const auto lead = static_cast<unsigned char>(s[i]);
            n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            if (i + n <= s.size() && is_utf8(std::string_view(s).substr(i, n))) {
                text += QString::fromUtf8(s.data() + i, qsizetype(n));
            } else {
                n = 1;
                text += QChar(char16_t(kRawByte + lead));
            }
            i += n;
            continue;
        }
        text += QString::fromLatin1(s.data() + i, qsizetype(run - i));
        i = run;
    }
    return text;
}
[[maybe_unused]] QString native_to_text(const std::wstring& s) { return QString::fromStdWString(s); }
[[maybe_unused]] void text_to_native(const QString& t, std::string& out) {
    out.clear();
    qsizetype from = 0;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        const bool raw = i < t.size() && t[i].unicode() >= kRawByte + 0x80 && t[i].unicode() <= kRawByte + 0xFF &&
                         !(i > 0 && t[i - 1].isHighSurrogate());
        if (i < t.size() && !raw) continue;
        out += t.mid(from, i - from).toStdString();
        if (raw) out += char(t[i].unicode() - kRawByte);
        from = i + 1;
    }
}
[[maybe_unused]] void text_to_native(const QString& t, std::wstring& out) { out = t.toStdWString(); }

// A list line that is no UTF-8 was read as Windows-1250, and a name copied
// from a Windows disk keeps those bytes: where paths are bytes, the name of
// the bytes that give text when a line is read so (nullopt when no such line
// gives it). Where paths are UTF-16, the text is the name already.
[[maybe_unused]] std::optional<QString> windows_1250_name(const std::string*, const QString& text) {
    const std::optional<std::string> bytes = encode_windows_1250(text);
    if (!bytes || is_utf8(*bytes)) return std::nullopt;
    return native_to_text(*bytes);
}
[[maybe_unused]] std::optional<QString> windows_1250_name(const std::wstring*, const QString&) { return std::nullopt; }

// The command line's words: on a system of byte paths, the bytes as the
// system gave them; on the other, the toolkit's words, read as UTF-16.
[[maybe_unused]] QStringList words_of(const std::string*, int argc, char* argv[], const QStringList&) {
    QStringList words;
    for (int i = 0; i < argc; ++i) words << native_to_text(std::string(argv[i]));
    return words;
}
[[maybe_unused]] QStringList words_of(const std::wstring*, int, char*[], const QStringList& toolkit_words) {
    return toolkit_words;
}

// The entry of folder whose name equals name ignoring case; the first in
// sorted order when several do, so the choice does not depend on the listing.
std::optional<fs::path> find_ignoring_case(const fs::path& folder, const QString& name) {
    std::optional<fs::path> best;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entry = it->path().filename();
        if (to_text(entry).compare(name, Qt::CaseInsensitive) != 0) continue;
        if (!best || entry < *best) best = entry;
    }
    if (!best) return std::nullopt;
    return folder / *best;
}

// The parts of a path written with '\' or '/'; an absolute path keeps its
// root as the first part ("/" here).
fs::path with_separators(const QString& written) {
    QString text = written;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return to_path(text);
}

// The path that written names as written, else with '\' separators and
// parts matched ignoring case; nullopt when neither names anything.
std::optional<fs::path> find_as_written(const QString& written) {
    const fs::path as_written = to_path(written);
    if (names_something(as_written)) return as_written;
    const fs::path parts = with_separators(written);
    fs::path found = parts.root_path();
    for (const fs::path& part : parts.relative_path()) {
        const fs::path exact = found / part;
        if (part.empty() || part == "." || part == ".." || names_something(exact)) {
            found = exact;
            continue;
        }
        std::optional<fs::path> match = find_ignoring_case(found, to_text(part));
        if (!match) return std::nullopt;
        found = *match;
    }
    if (!names_something(found)) return std::nullopt;
    return found;
}

}  // namespace

fs::path to_path(const QString& text) {
    fs::path::string_type native;
    text_to_native(text, native);
    return fs::path(std::move(native));
}

QString to_text(const fs::path& path) { return native_to_text(path.native()); }

QStringList command_line_words(int argc, char* argv[], const QStringList& toolkit_words) {
    return words_of(static_cast<const fs::path::string_type*>(nullptr), argc, argv, toolkit_words);
}

fs::path resolve_path(const QString& written) {
    const fs::path as_written = to_path(written);
    if (written.isEmpty()) return as_written;
    if (std::optional<fs::path> found = find_as_written(written)) return *found;
    const std::optional<QString> bytes =
        windows_1250_name(static_cast<const fs::path::string_type*>(nullptr), written);
    if (bytes) {
        if (std::optional<fs::path> found = find_as_written(*bytes)) return *found;
    }
    return as_written;
}

}  // namespace files
