#include "files/given_pictures.h"

#include "files/file_io.h"
#include "files/natural_order.h"
#include "files/paths.h"
#include "files/picture_signatures.h"

#include <QFile>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace files {

namespace {

// A path of this system as text; UTF-8 is the bridge on every system.
// With '/' between folders on every system, as the rest of the program
// writes paths; on Linux the generic form is the path as it stands.
QString to_text(const fs::path& p) {
    const std::u8string s = p.generic_u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(s.data()), qsizetype(s.size()));
}

bool has_picture_suffix(const fs::path& name, const PictureSuffixes& suffixes) {
    const QString extension = to_text(name.extension());  // ".JPG", or empty
    return extension.size() > 1 && suffixes.contains(extension.mid(1).toLower());
}

bool is_hidden(const QString& name) { return name.startsWith(QLatin1Char('.')); }

bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// A file that opens for reading and holds a picture by its name or by its
// first bytes; else why not. Only a file with a size is read: the files of
// /proc and of the kernel's other file systems say they hold nothing, and a
// read of some of them waits for what the kernel has yet to say (/proc/kmsg,
// a trace pipe), for ever; a file that holds nothing is no picture anyway.
bool is_readable_picture(const fs::path& p, const PictureSuffixes& suffixes, std::string& why) {
    QFile file;
    if (!open_regular(file, p, &why)) return false;
    if (has_picture_suffix(p.filename(), suffixes)) return true;
    if (file.size() <= 0) {
        why = "empty";
        return false;
    }
    if (!announced_format(file.peek(signature_bytes)).isEmpty()) return true;
    why = "not a picture";
    return false;
}

void tell(const Skipped& skipped, const QString& path, const std::string& why) {
    if (skipped) skipped(path + QStringLiteral(": ") + QString::fromLocal8Bit(why.c_str()));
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
        const QString text = to_text(name);
        std::error_code type_ec;
        if (is_hidden(text) || !has_picture_suffix(name, suffixes) || !it->is_regular_file(type_ec)) continue;
        names.push_back(text);
    }
    if (ec) tell(skipped, folder, ec.message());
    sort_naturally(names);
    for (QString& name : names) name = to_text(dir / to_path(name));
    return names;
}

std::vector<QString> given_pictures(const QStringList& paths, const QString& base, const PictureSuffixes& suffixes,
                                    const Skipped& skipped) {
    std::vector<QString> out;
    for (const QString& given : paths) {
        if (given.isEmpty()) continue;
        const fs::path written = to_path(given);
        const fs::path p = written.is_absolute() ? written : to_path(base) / written;
        std::string why;
        if (is_folder(p)) {
            for (QString& picture : folder_pictures(to_text(p), suffixes, skipped)) out.push_back(std::move(picture));
        } else if (is_readable_picture(p, suffixes, why)) {
            out.push_back(to_text(p));
        } else {
            tell(skipped, to_text(p), why);
        }
    }
    return out;
}

}  // namespace files
