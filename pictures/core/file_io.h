// Reading a whole file into memory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pictures {

// The file's bytes, or nullopt when it cannot be opened or read (a missing
// file, a folder, a read error, too little memory). The file is closed
// before this returns.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

}  // namespace pictures
