#include "startup.h"

#include "file_io.h"
#include "paths.h"

namespace pictures {

StartupFiles read_startup_files() {
    StartupFiles out;
    {
        // The settings file's bytes go out of scope, closed long before,
        // ahead of the list file being opened.
        const std::optional<std::string> ini = read_whole_file(resolve_path(settings_file_name));
        if (!ini) {
            out.settings.message = SettingsMessage::missing;
            return out;
        }
        out.settings = parse_settings(*ini);
    }
    if (out.settings.message != SettingsMessage::none) return out;
    std::optional<std::string> list = read_whole_file(resolve_path(*out.settings.values.list_path));
    if (!list) {
        out.settings.message = SettingsMessage::faulty;
        return out;
    }
    out.list = PictureList::from_bytes(std::move(*list));
    if (!out.list.empty()) out.list.set_current(0);
    return out;
}

}  // namespace pictures
