#include "files/startup.h"

#include "files/file_io.h"
#include "files/paths.h"

#include <filesystem>
#include <new>

namespace files {

namespace {

using Status = FileBytes::Status;

QString reason(const QString& path, const FileBytes& file) {
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(file.why.c_str());
}

// True when every setting was read. The settings file is the one in folder
// (the current folder when empty).
bool read_settings(StartupFiles& out, const QString& folder = {}) {
    const QString name = folder.isEmpty() ? QString::fromLatin1(settings_file_name)
                                          : folder + QLatin1Char('/') + QLatin1String(settings_file_name);
    // The settings file's bytes go out of scope, closed long before, ahead
    // of the list file being opened.
    const FileBytes ini = read_whole_file(resolve_path(name), max_settings_bytes);
    if (ini.status != Status::read) {
        out.settings.message = ini.status == Status::too_large ? SettingsMessage::faulty : SettingsMessage::missing;
        out.reasons << reason(name, ini);
        return false;
    }
    try {
        out.settings = parse_settings(ini.bytes);
    } catch (const std::bad_alloc&) {
        out.settings = {{}, SettingsMessage::faulty};
    }
    return out.settings.message == SettingsMessage::none;
}

void read_list(StartupFiles& out) {
    FileBytes list = read_whole_file(resolve_path(*out.settings.values.list_path), max_list_bytes);
    if (list.status != Status::read) {
        out.settings.message = SettingsMessage::faulty;
        out.reasons << reason(*out.settings.values.list_path, list);
        return;
    }
    try {
        out.list = PictureList::from_bytes(std::move(list.bytes));
    } catch (const std::bad_alloc&) {
        out.settings.message = SettingsMessage::faulty;
        return;
    }
    if (!out.list.empty()) out.list.set_current(0);
}

// The folder that holds the picture at path.
QString folder_of(const QString& path) {
    const std::u8string folder = to_path(path).parent_path().u8string();
    return QString::fromUtf8(reinterpret_cast<const char*>(folder.data()), qsizetype(folder.size()));
}

}  // namespace

StartupFiles read_startup_files() {
    StartupFiles out;
    if (read_settings(out)) read_list(out);
    return out;
}

StartupFiles read_startup_files(std::vector<QString> pictures) {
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

}  // namespace files
