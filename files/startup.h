// The reading half of `apply_settings`: the settings file, then the picture list.
#pragma once

#include <QStringList>

#include <QString>

#include <cstdint>
#include <vector>

#include "files/failure.h"
#include "files/picture_list.h"
#include "files/settings.h"

namespace files {

inline constexpr char kSettingsFileName[] = "Vavedodov.ini";

// Sizes that no real file reaches; larger files are not read at all.
inline constexpr std::uint64_t kMaxSettingsBytes = 64 * 1024;        // faulty beyond
inline constexpr std::uint64_t kMaxListBytes = std::uint64_t(1) << 30;  // unreadable beyond

struct StartupFiles {
    SettingsRead settings;  // its message covers a list file that cannot be read (faulty)
    PictureList list;       // empty, current -1, unless the settings read fully
    // Why a file behind the message could not be read, one a file; for the
    // standard error output as the message shows, and only with a message.
    std::vector<Failure> reasons;
    // Each path named on the command line that gave no picture, and why; for
    // the standard error output whatever the message.
    std::vector<Failure> skipped;
};

// Reads "Vavedodov.ini" from the current folder (matched ignoring case where
// the system does not) and closes it; when every setting was read, reads the
// list file that line 1 names (see resolve_path) and makes entry 0 current if
// there is one. A list file without a single line gives an empty list, no
// current entry and no message. Shows nothing: the caller shows the message.
//
// Only regular files are read (see read_whole_file). A settings file that
// cannot be read is missing; one past kMaxSettingsBytes is faulty. A list
// file that cannot be read, is past kMaxListBytes, or does not fit in
// memory makes the settings faulty, and no entry is kept. Should the reading
// throw all the same, the settings are the defaults and faulty.
StartupFiles read_startup_files();

// Start-up with pictures handed to the game (see given_pictures): they are
// the list, in their order, entry 0 current when there is one; no list file
// is read. The settings come from "Vavedodov.ini" in the current folder as
// above; when there is none (missing), from the one in the folder of the
// first picture; when that folder has none either, or no picture was left,
// the settings are the defaults (nothing read) and no message is called for,
// as the player gave pictures, not a settings folder. A settings file that
// is found but faulty calls for its message as ever.
StartupFiles read_startup_files(std::vector<QString> pictures);

// Start-up with the pictures that paths name, as a command line names them
// (see given_pictures; relative ones are taken from base): the start-up
// above with those pictures, and each path that gave none in skipped.
StartupFiles read_startup_files(const QStringList& paths, const QString& base);

}  // namespace files
