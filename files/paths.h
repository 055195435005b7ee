// Paths as the program's files write them.
#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>

namespace files {

// A path in the program's text to a path of this system (UTF-8 where paths
// are bytes, UTF-16 where they are wide).
std::filesystem::path to_path(const QString& text);
// The other way: a path of this system as the program's text, as the system
// writes it. Where paths are bytes, bytes that are no UTF-8 are kept as
// text of their own (lone surrogates), so that to_path gives the same bytes
// back: a name from a Windows disk opens as it stands.
QString to_text(const std::filesystem::path& path);

// The words of the command line, the program's name first, as paths take
// them: where paths are bytes, argv's bytes as to_text reads them (the
// toolkit's words would have lost those that are no UTF-8); elsewhere
// toolkit_words, QCoreApplication::arguments().
QStringList command_line_words(int argc, char* argv[], const QStringList& toolkit_words);

// The settings and list files come from a system whose paths ignore letter
// case and use '\' as the separator. A path that names nothing as written is
// tried once more that way: '\' separates parts, and each part that does not
// exist as written is matched ignoring case (the first such name in sorted
// order wins). Where paths are bytes, text that a list line of Windows-1250
// bytes gives (see decode_line) and that names nothing so is tried once more
// as those bytes: the name that a Windows disk or a FAT card gave the file.
// Returns the path to open: the match, or the path as written when nothing
// matched. Relative paths stay relative to the current folder.
std::filesystem::path resolve_path(const QString& written);

}  // namespace files
