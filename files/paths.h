// Paths as the program's files write them.
#pragma once

#include <QString>

#include <filesystem>

namespace files {

// A path in the program's text to a path of this system (UTF-8 where paths
// are bytes, UTF-16 where they are wide).
std::filesystem::path to_path(const QString& text);
// The other way: a path of this system as the program's text, as the system
// writes it.
QString to_text(const std::filesystem::path& path);

// The settings and list files come from a system whose paths ignore letter
// case and use '\' as the separator. A path that names nothing as written is
// tried once more that way: '\' separates parts, and each part that does not
// exist as written is matched ignoring case (the first such name in sorted
// order wins). Returns the path to open: the match, or the path as written
// when nothing matched. Relative paths stay relative to the current folder.
std::filesystem::path resolve_path(const QString& written);

}  // namespace files
