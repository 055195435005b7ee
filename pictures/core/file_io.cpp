#include "file_io.h"

#include <fstream>
#include <new>
#include <system_error>

#if __has_include(<fcntl.h>) && __has_include(<unistd.h>)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define PICTURES_POSIX_IO 1
#endif

namespace pictures {

namespace {

#ifdef PICTURES_POSIX_IO

// Reads into out from its current size on, growing it, until end of file.
// The size that fstat reports is only a first guess: the file may change.
bool read_all(int fd, std::string& out, std::size_t guess) {
    out.resize(guess + 1);  // one spare byte shows the end without another call
    std::size_t filled = 0;
    for (;;) {
        if (filled == out.size()) out.resize(out.size() * 2);
        const ssize_t got = ::read(fd, out.data() + filled, out.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        filled += std::size_t(got);
    }
    out.resize(filled);
    return true;
}

// Closes the descriptor on every way out, an exception from a resize included.
struct Descriptor {
    int fd;
    ~Descriptor() { if (fd >= 0) ::close(fd); }
};

std::optional<std::string> read_file(const std::filesystem::path& path) {
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
    std::string out;
    if (!read_all(file.fd, out, info.st_size > 0 ? std::size_t(info.st_size) : 0)) return std::nullopt;
    return out;
}

#else

// Portable fallback: the standard streams cannot tell a read error from the
// end of the file as well, so a folder is refused by name first.
std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string out;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec) out.reserve(std::size_t(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) out.append(chunk, std::size_t(in.gcount()));
    if (in.bad()) return std::nullopt;
    return out;
}

#endif

}  // namespace

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    try {
        return read_file(path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;  // a file larger than memory cannot be read
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

}  // namespace pictures
