#include "files/paths.h"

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

// Paths are bytes (taken as UTF-8) on some systems and UTF-16 on others;
// one overload of each pair serves this system.
[[maybe_unused]] QString native_to_text(const std::string& s) { return QString::fromStdString(s); }
[[maybe_unused]] QString native_to_text(const std::wstring& s) { return QString::fromStdWString(s); }
[[maybe_unused]] void text_to_native(const QString& t, std::string& out) { out = t.toStdString(); }
[[maybe_unused]] void text_to_native(const QString& t, std::wstring& out) { out = t.toStdWString(); }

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

}  // namespace

fs::path to_path(const QString& text) {
    fs::path::string_type native;
    text_to_native(text, native);
    return fs::path(std::move(native));
}

QString to_text(const fs::path& path) { return native_to_text(path.native()); }

fs::path resolve_path(const QString& written) {
    const fs::path as_written = to_path(written);
    if (written.isEmpty() || names_something(as_written)) return as_written;
    const fs::path parts = with_separators(written);
    fs::path found = parts.root_path();
    for (const fs::path& part : parts.relative_path()) {
        const fs::path exact = found / part;
        if (part.empty() || part == "." || part == ".." || names_something(exact)) {
            found = exact;
            continue;
        }
        std::optional<fs::path> match = find_ignoring_case(found, to_text(part));
        if (!match) return as_written;
        found = *match;
    }
    return names_something(found) ? found : as_written;
}

}  // namespace files
