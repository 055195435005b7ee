// Reading the program's files: only regular files, and opening never waits.
#pragma once

#include <QFile>

#include <cstdint>
#include <filesystem>
#include <string>

namespace files {

struct FileBytes {
    enum class Status {
        read,        // bytes holds the whole file
        unreadable,  // missing, not a regular file, a read error, too little memory
        too_large,   // more than the bytes asked for at most; nothing is kept
    };
    Status status = Status::unreadable;
    std::string bytes;
    std::string why{};  // unless read: the system's reason, for the standard error output
};

// The bytes of the regular file at path, at most max_bytes of them. A FIFO, a
// device, a socket or a folder is unreadable, and is refused without waiting
// for a writer or reading a byte; on Windows so are a device name in any
// folder (NUL, CON, COM1.jpg, ...) and a path in the device namespace
// ("\\.\pipe\..."), and a file that another program holds open is read
// where its sharing allows. A file that changes while it is read (its size
// or its time of change is another after the read) is read again from its
// start, so that the bytes are never a mix of two versions of it; one that
// changes at every read is unreadable. The file is closed before this
// returns.
// Memory: the file's size and one byte, whatever the file claims.
FileBytes read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes);

// Opens the regular file at path for reading as file (which must not be
// open), refusing anything else as read_whole_file does. False when refused,
// with the reason in why when given.
bool open_regular(QFile& file, const std::filesystem::path& path, std::string* why = nullptr);

}  // namespace files
