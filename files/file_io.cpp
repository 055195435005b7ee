#include "files/file_io.h"

#include "files/paths.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include "files/windows_api.h"
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <cstdint>
#include <string_view>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

// How a read of a whole file ended.
enum class Status {
    read,        // the bytes hold the whole file
    unreadable,  // a read error
    too_large,   // more than the bytes asked for at most
};

constexpr const char* kNotAFile = "not an ordinary file";

// The text of the system's last error; a call that failed without setting
// one still gets a reason.
std::string last_error() {
#ifdef _WIN32
    const int code = int(::GetLastError());
    const std::error_category& category = std::system_category();
#else
    const int code = errno;
    const std::error_category& category = std::generic_category();
#endif
    return code != 0 ? category.message(code) : "failed, the system gave no reason";
}

Failure unreadable(const std::string& why) {
    return {{}, why.empty() ? QStringLiteral("cannot be read") : QString::fromLocal8Bit(why.c_str())};
}

Failure too_large(std::uint64_t max) {
    return {{}, QStringLiteral("larger than %1 bytes").arg(max), Failure::Kind::too_large};
}

// Reads into out until end of file, growing it, and stops once it holds
// more than max bytes. The size the system reports (guess) is only a first
// guess: the file may grow while it is read. read_some(to, room) reads at
// most room bytes to to: how many it read, 0 at the end, < 0 on a failure.
template <class ReadSome>
Status read_all(std::string& out, std::uint64_t guess, std::uint64_t max, ReadSome read_some) {
    // A spare byte past the most wanted shows the end, or a file too large,
    // without another call; the largest cap has no byte past it.
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t room = max == top ? top : max + 1;
    out.resize(std::size_t(std::min(guess == top ? top : guess + 1, room)));
    std::size_t filled = 0;
    for (;;) {
        if (filled == out.size()) {
            if (filled > max) return Status::too_large;
            out.resize(std::size_t(std::min<std::uint64_t>(std::max<std::uint64_t>(std::uint64_t(filled) * 2, 1), room)));
        }
        const std::ptrdiff_t got = read_some(out.data() + filled, out.size() - filled);
        if (got < 0) return Status::unreadable;
        if (got == 0) break;
        filled += std::size_t(got);
    }
    out.resize(filled);
    return Status::read;
}

using Stamp = FileStamp;

constexpr int kMaxReads = 3;  // of a file that changes while it is read

// Reads a whole file that stamped before when opened. When its stamp after a
// read is another, the file changed while it was read (rewritten in place,
// say) and the bytes may mix its old and new contents: it is read again from
// its start. A file that changes at every read cannot be read. stamp() is
// the file's stamp now, nullopt when the system cannot tell; read(out,
// guess) reads the file to its end; rewind() goes back to its start.
template <class StampNow, class Read, class Rewind>
Result<std::string> read_unchanged(std::uint64_t max, std::optional<Stamp> before, StampNow stamp, Read read,
                                   Rewind rewind) {
    if (!before) return unreadable(last_error());
    for (int i = 0; i < kMaxReads; ++i) {
        if (before->size > max) return too_large(max);
        std::string bytes;
        const Status status = read(bytes, before->size);
        if (status == Status::unreadable) return unreadable(last_error());
        if (status == Status::too_large) return too_large(max);
        const std::optional<Stamp> after = stamp();
        if (!after) return unreadable(last_error());
        if (after == before) return bytes;
        if (!rewind()) return unreadable(last_error());
        before = after;
    }
    return unreadable("changed while it was read, " + std::to_string(kMaxReads) + " times");
}

#ifdef _WIN32

// Closes the handle on every way out, an exception from a resize included.
class Handle {
public:
    explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : handle(h) {}
    Handle(Handle&& other) noexcept : handle(other.release()) {}
    Handle& operator=(Handle&&) = delete;
    ~Handle() { if (valid()) ::CloseHandle(handle); }
    bool valid() const { return handle != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle, INVALID_HANDLE_VALUE); }

    HANDLE handle;
};

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Compares ignoring the case of ASCII letters, the only letters of device names.
bool same_ascii(std::wstring_view a, std::wstring_view b) {
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; };
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A name that Windows takes for a device in any folder: CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM0 to COM9 and LPT0 to LPT9 (with ¹ ² ³ too), in any
// letter case, with anything after a '.' or ':' and spaces before it.
// "nul.jpg" in a list is the null device, not a picture.
bool is_device_name(std::wstring_view name) {
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (same_ascii(name, device)) return true;
    if (name.size() != 4 || !(same_ascii(name.substr(0, 3), L"COM") || same_ascii(name.substr(0, 3), L"LPT")))
        return false;
    const wchar_t digit = name[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

// A path in the device namespace, "\\.\" or "\\?\", or in the system's
// object namespace, "\??\": a port, a pipe, a volume or a disk ("\\.\COM1",
// "\\.\pipe\x", "\??\pipe\x", "\\?\GLOBALROOT\..."), unless a drive
// ("\\?\C:\...") or a share ("\\?\UNC\server\share\...") follows, which
// names a file as the same path without the prefix does.
bool is_device_path(std::wstring_view path) {
    if (path.size() < 4 || !is_separator(path[0]) || !is_separator(path[3])) return false;
    const bool devices = is_separator(path[1]) && (path[2] == L'.' || path[2] == L'?');
    const bool objects = path[1] == L'?' && path[2] == L'?';
    if (!devices && !objects) return false;
    const std::wstring_view rest = path.substr(4);
    const bool drive = rest.size() >= 3 && ((rest[0] >= L'A' && rest[0] <= L'Z') || (rest[0] >= L'a' && rest[0] <= L'z')) &&
                       rest[1] == L':' && is_separator(rest[2]);
    const bool share = rest.size() >= 4 && same_ascii(rest.substr(0, 3), L"UNC") && is_separator(rest[3]);
    return !drive && !share;
}

// Opens without waiting, and only a file. A device is refused by its name
// before anything is opened: opening a port or a pipe already does something
// at the other end. A folder does not open without the flag for folders, and
// whatever was opened must be a file on a disk that is no folder, so a
// device reached by a link is closed unread as well. The path goes to the
// wide-character API as it is: no name passes through the ANSI code page.
//
// The file is shared for reading, writing and deleting, so a file that
// another program has open, even for writing, is read too. Where that
// program shares less (it opened the file without sharing reads, or locked
// a range of it), opening or reading fails, and the file is one that cannot
// be read.
Handle open_if_regular(const std::filesystem::path& path, BY_HANDLE_FILE_INFORMATION& info, std::string& why) {
    const std::filesystem::path name = path.filename();
    if (is_device_path(path.native()) || is_device_name(name.native())) {
        why = kNotAFile;
        return Handle();
    }
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        why = last_error();
        return Handle();
    }
    if (::GetFileType(file.handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        why = kNotAFile;
        return Handle();
    }
    return file;
}

// Reads into out until end of file; ReadFile takes at most 1 GiB a call
// here, which its 32-bit count holds.
Status read_all(HANDLE file, std::string& out, std::uint64_t guess, std::uint64_t max) {
    return read_all(out, guess, max, [file](char* to, std::size_t room) -> std::ptrdiff_t {
        DWORD got = 0;
        const DWORD want = DWORD(std::min<std::size_t>(room, std::size_t(1) << 30));
        return ::ReadFile(file, to, want, &got, nullptr) ? std::ptrdiff_t(got) : -1;
    });
}

Stamp stamp_of(const BY_HANDLE_FILE_INFORMATION& info) {
    return {(std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
            {info.ftLastWriteTime.dwLowDateTime, info.ftLastWriteTime.dwHighDateTime, 0, 0}};
}

Result<std::string> read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    BY_HANDLE_FILE_INFORMATION info{};
    std::string why;
    const Handle file = open_if_regular(path, info, why);
    if (!file.valid()) return unreadable(why);
    const auto stamp = [&]() -> std::optional<Stamp> {
        BY_HANDLE_FILE_INFORMATION now{};
        if (!::GetFileInformationByHandle(file.handle, &now)) return std::nullopt;
        return stamp_of(now);
    };
    const auto read = [&](std::string& out, std::uint64_t guess) {
        return read_all(file.handle, out, guess, max_bytes);
    };
    const auto rewind = [&] { return ::SetFilePointerEx(file.handle, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0; };
    return read_unchanged(max_bytes, stamp_of(info), stamp, read, rewind);
}

// QFile reads a descriptor of the C runtime: one is made for the handle,
// in binary mode, and owns it from then on.
bool open_file(QFile& qfile, const std::filesystem::path& path, std::string& why) {
    BY_HANDLE_FILE_INFORMATION info{};
    Handle file = open_if_regular(path, info, why);
    if (!file.valid()) return false;
    const int fd = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file.handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        why = std::generic_category().message(errno);
        return false;
    }
    file.release();
    if (!qfile.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        why = qfile.errorString().toLocal8Bit().toStdString();
        ::_close(fd);
        return false;
    }
    return true;
}

#else  // POSIX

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
Descriptor open_if_regular(const std::filesystem::path& path, struct stat& info, std::string& why) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        why = last_error();
        return Descriptor();
    }
    if (!S_ISREG(info.st_mode)) {
        why = kNotAFile;
        return Descriptor();
    }
    // Plain blocking reads from here on; for a regular file it changes nothing.
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0) ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    return file;
}

// Reads into out until end of file, a read cut short by a signal again.
Status read_all(int fd, std::string& out, std::uint64_t guess, std::uint64_t max) {
    return read_all(out, guess, max, [fd](char* to, std::size_t room) -> std::ptrdiff_t {
        for (;;) {
            const ssize_t got = ::read(fd, to, room);
            if (got >= 0 || errno != EINTR) return got;
        }
    });
}

Stamp stamp_of(const struct stat& info) {
#ifdef __APPLE__
    const timespec& modified = info.st_mtimespec;
    const timespec& changed = info.st_ctimespec;
#else
    const timespec& modified = info.st_mtim;
    const timespec& changed = info.st_ctim;
#endif
    return {info.st_size > 0 ? std::uint64_t(info.st_size) : 0,
            {modified.tv_sec, modified.tv_nsec, changed.tv_sec, changed.tv_nsec}};
}

Result<std::string> read_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    struct stat info {};
    std::string why;
    const Descriptor file = open_if_regular(path, info, why);
    if (file.fd < 0) return unreadable(why);
    const auto stamp = [&]() -> std::optional<Stamp> {
        struct stat now {};
        if (::fstat(file.fd, &now) != 0) return std::nullopt;
        return stamp_of(now);
    };
    const auto read = [&](std::string& out, std::uint64_t guess) { return read_all(file.fd, out, guess, max_bytes); };
    const auto rewind = [&] { return ::lseek(file.fd, 0, SEEK_SET) == 0; };
    return read_unchanged(max_bytes, stamp_of(info), stamp, read, rewind);
}

bool open_file(QFile& qfile, const std::filesystem::path& path, std::string& why) {
    struct stat info {};
    Descriptor file = open_if_regular(path, info, why);
    if (file.fd < 0) return false;
    if (!qfile.open(file.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        why = qfile.errorString().toLocal8Bit().toStdString();
        return false;
    }
    file.release();  // qfile closes it now
    return true;
}

#endif

}  // namespace

std::optional<FileStamp> stamp_of(const QFile& file) {
    const int fd = file.handle();
    if (fd < 0) return std::nullopt;
#ifdef _WIN32
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION info{};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle, &info)) return std::nullopt;
#else
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
#endif
    return stamp_of(info);
}

Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes) {
    Result<std::string> out = unreadable("no path");
    try {
        if (!path.empty()) out = read_file(path, max_bytes);
    } catch (const std::length_error&) {
        out = unreadable("not enough memory");  // a file larger than memory cannot be read
    } catch (...) {
        out = caught({});
    }
    if (auto* failure = std::get_if<Failure>(&out)) failure->subject = to_text(path);
    return out;
}

Result<std::unique_ptr<QFile>> open_regular(const std::filesystem::path& path) {
    std::string why = "no path";
    try {
        auto file = std::make_unique<QFile>();
        if (!path.empty() && open_file(*file, path, why)) return file;
    } catch (...) {
        return caught(to_text(path));
    }
    Failure failure = unreadable(why);
    failure.subject = to_text(path);
    return failure;
}

}  // namespace files
