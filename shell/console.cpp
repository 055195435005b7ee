#include "shell/console.h"

#include <cstdio>

#ifdef _WIN32
#include "files/windows_api.h"

#include <fcntl.h>
#include <io.h>

#include <mutex>
#include <string>
#endif

namespace shell::console {

namespace {

#ifdef _WIN32
// The text as UTF-16 on a console; false when out is no console.
bool write_console(HANDLE out, std::string_view utf8) {
    DWORD mode = 0;
    if (!::GetConsoleMode(out, &mode)) return false;
    const int bytes = int(utf8.size());
    const int chars = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    std::wstring text(std::size_t(chars), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, text.data(), chars);
    DWORD done = 0;
    ::WriteConsoleW(out, text.data(), DWORD(text.size()), &done, nullptr);
    return true;
}

// The standard handle of stream; none when the program was given none, as
// a window program started from a command window or from Explorer is.
HANDLE handle_of(std::FILE* stream) {
    HANDLE out = ::GetStdHandle(stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (out == INVALID_HANDLE_VALUE || (out != nullptr && ::GetFileType(out) == FILE_TYPE_UNKNOWN)) return nullptr;
    return out;
}

// The text goes to the console of the program that started this one, if
// any. The game stays attached only while it writes, so that the console's
// Ctrl+C and its closing never end a game that goes on; one write at a time,
// as a process has one console at most.
void write_parent_console(std::string_view utf8) {
    static std::mutex one_at_a_time;
    const std::lock_guard lock(one_at_a_time);
    if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    HANDLE out = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
    if (out != INVALID_HANDLE_VALUE) {
        write_console(out, utf8);
        ::CloseHandle(out);
    }
    ::FreeConsole();
}
#endif

// A file or a pipe gets the bytes as they are, on Windows too (no CR before
// each LF), through the C runtime's stream, which follows a redirection made
// inside the program.
void write(std::FILE* stream, std::string_view utf8) {
#ifdef _WIN32
    HANDLE out = handle_of(stream);
    if (out == nullptr) return write_parent_console(utf8);
    if (write_console(out, utf8)) return;
    _setmode(_fileno(stream), _O_BINARY);
#endif
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
    std::fflush(stream);
}

}  // namespace

void write_output(std::string_view utf8) { write(stdout, utf8); }

void write_error(std::string_view utf8) { write(stderr, utf8); }

}  // namespace shell::console
