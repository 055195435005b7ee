#include "files/startup.h"

#include "files/file_io.h"
#include "files/given_pictures.h"
#include "files/paths.h"

#include <filesystem>
#include <string>
#include <utility>

namespace files {

namespace {

// The bytes of the file written as path, or why not; the failure names the
// file as written, not as it was found.
Result<std::string> read_named(const QString& path, std::uint64_t max_bytes) {
    Result<std::string> file = read_whole_file(resolve_path(path), max_bytes);
    if (auto* failure = std::get_if<Failure>(&file)) failure->subject = path;
    return file;
}

// True when every setting was read. The settings file is the one in folder
// (the current folder when empty).
bool read_settings(StartupFiles& out, const QString& folder = {}) {
    const QString name = folder.isEmpty() ? QString::fromLatin1(kSettingsFileName)
                                          : folder + QLatin1Char('/') + QLatin1String(kSettingsFileName);
    // The settings file's bytes go out of scope, closed long before, ahead
    // of the list file being opened.
    const Result<std::string> ini = read_named(name, kMaxSettingsBytes);
    if (const auto* failure = std::get_if<Failure>(&ini)) {
        out.settings.message =
            failure->kind == Failure::Kind::too_large ? SettingsMessage::faulty : SettingsMessage::missing;
        out.reasons.push_back(*failure);
        return false;
    }
    try {
        out.settings = parse_settings(std::get<std::string>(ini));
        if (!out.settings.reason.isEmpty()) out.reasons.push_back({name, out.settings.reason});
    } catch (...) {
        out.settings = {{}, SettingsMessage::faulty, {}, 0};
        out.reasons.push_back(caught(name));
    }
    return out.settings.message == SettingsMessage::none;
}

void read_list(StartupFiles& out) {
    const QString& path = *out.settings.values.list_path;
    if (path.isEmpty()) {
        out.settings.message = SettingsMessage::faulty;
        out.reasons.push_back(
            {QString::fromLatin1(kSettingsFileName), QStringLiteral("line 1: the picture list's path is empty")});
        return;
    }
    // Whatever fails from here on, the list file is what could not be read.
    try {
        Result<std::string> list = read_named(path, kMaxListBytes);
        if (const auto* failure = std::get_if<Failure>(&list)) {
            out.settings.message = SettingsMessage::faulty;
            out.reasons.push_back(*failure);
            return;
        }
        out.list = PictureList::from_bytes(std::move(std::get<std::string>(list)));
    } catch (...) {
        out.settings.message = SettingsMessage::faulty;
        out.reasons.push_back(caught(path));
        return;
    }
    if (!out.list.empty()) out.list.set_current(0);
}

// The folder that holds the picture at path.
QString folder_of(const QString& path) { return to_text(to_path(path).parent_path()); }

// What start-up gives when its reading throws where nothing above caught it:
// the default settings, faulty, and why. Only inside a catch block.
StartupFiles thrown() {
    StartupFiles out;
    out.settings.message = SettingsMessage::faulty;
    out.reasons.push_back(caught(QString::fromLatin1(kSettingsFileName)));
    return out;
}

StartupFiles read_in_game_folder() {
    StartupFiles out;
    if (read_settings(out)) read_list(out);
    return out;
}

StartupFiles read_with_pictures(std::vector<QString> pictures) {
    StartupFiles out;
    read_settings(out);
    if (out.settings.message == SettingsMessage::missing && !pictures.empty()) {
        const QString folder = folder_of(pictures.front());
        if (!folder.isEmpty()) {
            out.reasons.clear();  // the picture's folder has the last word
            read_settings(out, folder);
        }
    }
    if (out.settings.message == SettingsMessage::missing) {
        out.settings = {};
        out.reasons.clear();  // no message: the default settings, without a word
    }
    out.list = PictureList::from_paths(std::move(pictures));
    if (!out.list.empty()) out.list.set_current(0);
    return out;
}

}  // namespace

StartupFiles read_startup_files() {
    try {
        return read_in_game_folder();
    } catch (...) {
        return thrown();
    }
}

StartupFiles read_startup_files(std::vector<QString> pictures) {
    try {
        return read_with_pictures(std::move(pictures));
    } catch (...) {
        return thrown();
    }
}

StartupFiles read_startup_files(const QStringList& paths, const QString& base) {
    try {
        std::vector<Failure> skipped;
        const auto skip = [&skipped](const Failure& why) { skipped.push_back(why); };
        StartupFiles out = read_with_pictures(given_pictures(paths, base, picture_suffixes(), skip));
        out.skipped = std::move(skipped);
        return out;
    } catch (...) {
        return thrown();
    }
}

}  // namespace files
