// Reading the program's files: only regular files, and opening never waits.
#pragma once

#include <QFile>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "files/failure.h"

namespace files {

// The bytes of the regular file at path, at most max_bytes of them, or why
// not, with path as the failure's subject: a file of more bytes is too_large,
// and nothing of it is kept; a missing file, a read error or too little
// memory is unreadable. A FIFO, a device, a socket or a folder is
// unreadable, and is refused without waiting for a writer or reading a byte;
// on Windows so are a device name in any folder (NUL, CON, COM1.jpg, ...)
// and a path in the device namespace ("\\.\pipe\..."), and a file that
// another program holds open is read where its sharing allows. A file that
// changes while it is read (its size or its time of change is another after
// the read) is read again from its start, so that the bytes are never a mix
// of two versions of it; one that changes at every read is unreadable. The
// file is closed before this returns.
// Memory: the file's size and one byte, whatever the file claims.
Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes);

// The regular file at path, opened for reading, refusing anything else as
// read_whole_file does; or why not, with path as the subject.
Result<std::unique_ptr<QFile>> open_regular(const std::filesystem::path& path);

// What a write changes in a file: its size and the times it last changed,
// to the nanosecond where the system keeps them. The system's clock moves in
// ticks of some milliseconds: two writes within one tick that leave the size
// as it was do not show.
struct FileStamp {
    std::uint64_t size = 0;
    std::array<std::int64_t, 4> times{};
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the open file now, from its handle; nullopt when the system
// cannot tell.
std::optional<FileStamp> stamp_of(const QFile& file);

}  // namespace files
