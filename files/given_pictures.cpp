#include "files/given_pictures.h"

#include "files/file_io.h"
#include "files/natural_order.h"
#include "files/paths.h"
#include "files/picture_signatures.h"

#include <QFile>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace files {

namespace {

// A path of this system as text (to_text), with '/' between folders on
// every system, as the rest of the program writes paths; on Linux the
// generic form is the path as it stands.
QString generic_text(const fs::path& p) { return to_text(fs::path(p.generic_string<fs::path::value_type>())); }

bool has_picture_suffix(const fs::path& name, const PictureSuffixes& suffixes) {
    const QString extension = generic_text(name.extension());  // ".JPG", or empty
    return extension.size() > 1 && suffixes.contains(extension.mid(1).toLower());
}

bool is_hidden(const QString& name) { return name.startsWith(QLatin1Char('.')); }

bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Why the file at p is no picture; nullopt when it is one: it opens for
// reading and holds a picture by its name or by its first bytes. Only a
// file with a size is read: the files of /proc and of the kernel's other
// file systems say they hold nothing, and a read of some of them waits for
// what the kernel has yet to say (/proc/kmsg, a trace pipe), for ever; a
// file that holds nothing is no picture anyway.
std::optional<QString> why_no_picture(const fs::path& p, const PictureSuffixes& suffixes) {
    const Result<std::unique_ptr<QFile>> opened = open_regular(p);
    if (const auto* failure = std::get_if<Failure>(&opened)) return failure->reason;
    if (has_picture_suffix(p.filename(), suffixes)) return std::nullopt;
    QFile& file = *std::get<std::unique_ptr<QFile>>(opened);
    if (file.size() <= 0) return QStringLiteral("empty");
    if (!announced_format(file.peek(kSignatureBytes)).isEmpty()) return std::nullopt;
    return QStringLiteral("not a picture");
}

void tell(const Skipped& skipped, const Failure& why) {
    if (skipped) skipped(why);
}

// A link that leads nowhere, or a file removed since the listing: no
// picture, and no failure either.
bool is_gone(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
}

Failure system_failure(QString subject, const std::error_code& ec) {
    return {std::move(subject), QString::fromLocal8Bit(ec.message().c_str())};
}

// Adds the pictures that one path given names to out.
void take_given(const QString& given, const QString& base, const PictureSuffixes& suffixes, const Skipped& skipped,
                std::vector<QString>& out) {
    const fs::path written = to_path(given);
    const fs::path p = written.is_absolute() ? written : to_path(base) / written;
    if (is_folder(p)) {
        for (QString& picture : folder_pictures(generic_text(p), suffixes, skipped)) out.push_back(std::move(picture));
        return;
    }
    const std::optional<QString> why = why_no_picture(p, suffixes);
    if (why) tell(skipped, {generic_text(p), *why});
    else out.push_back(generic_text(p));
}

}  // namespace

const PictureSuffixes& picture_suffixes() {
    static const PictureSuffixes suffixes = {
        // read by the toolkit itself
        QStringLiteral("bmp"), QStringLiteral("pbm"), QStringLiteral("pgm"), QStringLiteral("png"),
        QStringLiteral("ppm"), QStringLiteral("xbm"), QStringLiteral("xpm"),
        // its own plug-ins
        QStringLiteral("cur"), QStringLiteral("gif"), QStringLiteral("ico"), QStringLiteral("jpeg"),
        QStringLiteral("jpg"),
        // JPEG's other name: Qt 6.8 lists it, and every toolkit reads such a
        // file, as the loader tells the format from the content
        QStringLiteral("jfif"),
#ifndef _WIN32
        // the plug-in package, which the Windows build does not ship
        QStringLiteral("icns"), QStringLiteral("mng"), QStringLiteral("tga"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("wbmp"), QStringLiteral("webp"),
#endif
    };
    return suffixes;
}

QStringList path_arguments(const QStringList& words) {
    QStringList paths;
    bool options_ended = false;
    for (const QString& word : words) {
        if (!options_ended && word == QLatin1String("--")) options_ended = true;
        else if (options_ended || !word.startsWith(QLatin1Char('-'))) paths << word;
    }
    return paths;
}

std::vector<QString> folder_pictures(const QString& folder, const PictureSuffixes& suffixes, const Skipped& skipped) {
    std::vector<QString> names;
    const fs::path dir = to_path(folder);
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path name = it->path().filename();
        const QString text = generic_text(name);
        if (is_hidden(text) || !has_picture_suffix(name, suffixes)) continue;
        std::error_code type_ec;
        if (it->is_regular_file(type_ec)) names.push_back(text);
        else if (type_ec && !is_gone(type_ec)) tell(skipped, system_failure(generic_text(dir / name), type_ec));
    }
    if (ec) tell(skipped, system_failure(folder, ec));
    sort_naturally(names);
    for (QString& name : names) name = generic_text(dir / to_path(name));
    return names;
}

std::vector<QString> given_pictures(const QStringList& paths, const QString& base, const PictureSuffixes& suffixes,
                                    const Skipped& skipped) {
    std::vector<QString> out;
    for (const QString& given : paths) {
        if (given.isEmpty()) continue;
        try {
            take_given(given, base, suffixes, skipped, out);
        } catch (...) {
            tell(skipped, caught(given));
        }
    }
    return out;
}

}  // namespace files
