#include "startup.h"

#include "file_io.h"
#include "paths.h"

#include <new>

namespace pictures {

namespace {

using Status = FileBytes::Status;

// True when every setting was read.
bool read_settings(StartupFiles& out) {
    // The settings file's bytes go out of scope, closed long before, ahead
    // of the list file being opened.
    const FileBytes ini = read_whole_file(resolve_path(settings_file_name), max_settings_bytes);
    if (ini.status != Status::read) {
        out.settings.message = ini.status == Status::too_large ? SettingsMessage::faulty : SettingsMessage::missing;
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

}  // namespace

StartupFiles read_startup_files() {
    StartupFiles out;
    if (read_settings(out)) read_list(out);
    return out;
}

}  // namespace pictures
