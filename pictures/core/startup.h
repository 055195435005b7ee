// The reading half of `nastaveni`: the settings file, then the picture list.
#pragma once

#include "picture_list.h"
#include "settings.h"

namespace pictures {

inline constexpr char settings_file_name[] = "Vavedodov.ini";

struct StartupFiles {
    SettingsRead settings;  // its message covers a list file that cannot be read (faulty)
    PictureList list;       // empty, current -1, unless the settings read fully
};

// Reads "Vavedodov.ini" from the current folder (matched ignoring case where
// the system does not) and closes it; when every setting was read, reads the
// list file that line 1 names (see resolve_path) and makes entry 0 current if
// there is one. A list file without a single line gives an empty list, no
// current entry and no message. Shows nothing: the caller shows the message.
StartupFiles read_startup_files();

}  // namespace pictures
