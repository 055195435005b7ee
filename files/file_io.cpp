#include "file_io.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <stdexcept>
#include <system_error>
#include <utility>

#if __has_include(<fcntl.h>) && __has_include(<unistd.h>)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define PICTURES_POSIX_IO 1
#endif

namespace pictures {

namespace {

using Status = FileBytes::Status;

#ifdef PICTURES_POSIX_IO

// Closes the descriptor on every way out, an exception from a resize included.
class Descriptor {
public:
    explicit Descriptor(int d = -1) : fd(d) {}
    Descriptor(Descriptor&& other) noexcept : fd(other.release()) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() { if (fd >= 0) ::close(fd); }
    int release() { return std::exchange(fd, -1); }

    int fd;
};

// Opens without waiting: O_NONBLOCK keeps open() from waiting for a FIFO's
// writer, and a file that turns out not to be regular is closed unread.
// Whatever stands at path when it is opened is what fstat sees, so a FIFO
// swapped in after a check cannot slip through.
Descriptor open_if_regular(const std::filesystem::path& path, struct stat& info) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd < 0) return Descriptor();
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return Descriptor();
    // Plain blocking reads from here on; for a regular file it changes nothing.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

// Reads into out until end of file, growing it, and stops once it holds
// more than max bytes. The size that fstat reports is only a first guess:
// the file may grow while it is read.
Status read_all(int fd, std::string& out, std::uint64_t guess, std::uint64_t max) {
    out.resize(std::size_t(std::min(guess, max)) + 1);  // a spare byte shows the end without another call
    std::size_t filled = 0;
    for (;;) {
        if (filled == out.size()) {
            if (filled > max) return Status::too_large;
            out.resize(std::size_t(std::min<std::uint64_t>(std::uint64_t(filled) * 2, max + 1)));
        }
        const ssize_t got = ::read(fd, out.data() + filled, out.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Status::unreadable;
        if (got == 0) break;
        filled += std::size_t(got);
    }
    out.resize(filled);
    return Status::read;
}

FileBytes read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    struct stat info {};
    const Descriptor file = open_if_regular(path, info);
    if (file.fd < 0) return {};
    const std::uint64_t size = info.st_size > 0 ? std::uint64_t(info.st_size) : 0;
    if (size > max_bytes) return {Status::too_large, {}};
    FileBytes out;
    out.status = read_all(file.fd, out.bytes, size, max_bytes);
    if (out.status != Status::read) out.bytes.clear();
    return out;
}

bool open_file(QFile& qfile, const std::filesystem::path& path) {
    struct stat info {};
    Descriptor file = open_if_regular(path, info);
    if (file.fd < 0) return false;
    if (!qfile.open(file.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return false;
    file.release();  // qfile closes it now
    return true;
}

#else

// Portable fallback: the kind of file is checked by name before it is
// opened, and the standard streams cannot tell a read error from the end of
// the file as well.
bool is_regular(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

FileBytes read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    if (!is_regular(path)) return {};
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > max_bytes) return {Status::too_large, {}};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    FileBytes out;
    if (!ec) out.bytes.reserve(std::size_t(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        out.bytes.append(chunk, std::size_t(in.gcount()));
        if (out.bytes.size() > max_bytes) return {Status::too_large, {}};
    }
    if (in.bad()) return {};
    out.status = Status::read;
    return out;
}

bool open_file(QFile& file, const std::filesystem::path& path) {
    if (!is_regular(path)) return false;
    file.setFileName(QString::fromStdWString(path.wstring()));
    return file.open(QIODevice::ReadOnly);
}

#endif

}  // namespace

FileBytes read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    if (path.empty()) return {};
    try {
        return read_file(path, max_bytes);
    } catch (const std::bad_alloc&) {
        return {};  // a file larger than memory cannot be read
    } catch (const std::length_error&) {
        return {};
    }
}

bool open_regular(QFile& file, const std::filesystem::path& path) {
    return !path.empty() && open_file(file, path);
}

}  // namespace pictures
