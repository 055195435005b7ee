#include "shell/console.h"

#include <QString>
#include <QtGlobal>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#ifdef _WIN32
#include "files/windows_api.h"

#include <fcntl.h>
#include <io.h>
#else
#include <cerrno>
#include <csignal>

#include <unistd.h>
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

void ignore_broken_pipes() {}  // a write to a pipe without a reader fails here anyway

// A file or a pipe gets the bytes as they are (no CR before each LF),
// through the C runtime's stream, which follows a redirection made inside
// the program. True when every byte went.
bool write(std::FILE* stream, std::string_view utf8) {
    HANDLE out = handle_of(stream);
    if (out == nullptr) {
        write_parent_console(utf8);
        return true;
    }
    if (write_console(out, utf8)) return true;
    _setmode(_fileno(stream), _O_BINARY);
    const bool whole = std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    return std::fflush(stream) == 0 && whole;
}

bool write_error_now(std::string_view utf8) { return write(stderr, utf8); }
#else
void ignore_broken_pipes() { std::signal(SIGPIPE, SIG_IGN); }

bool write(std::FILE* stream, std::string_view utf8) {
    const bool whole = std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
    return std::fflush(stream) == 0 && whole;
}

// Straight to the descriptor, past the C library's stream and its lock,
// which a writer blocked for ever would hold while the program ends.
bool write_error_now(std::string_view utf8) {
    while (!utf8.empty()) {
        const ssize_t done = ::write(STDERR_FILENO, utf8.data(), utf8.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        utf8.remove_prefix(std::size_t(done));
    }
    return true;
}
#endif

// The lines that wait for the standard error output, and its writer's
// state. Made once and never destroyed: the writer may be blocked in a
// write while the program ends, and must never meet a destroyed queue.
// A line for the standard error output, and the count of the lines dropped
// just before it, written first. An empty line asks only for the count.
struct Entry {
    std::string line;
    std::uint64_t dropped_before = 0;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable line_added;
    std::condition_variable caught_up;
    std::deque<Entry> lines;
    std::size_t bytes = 0;        // of lines, 0 .. kMostQueuedBytes unless one line alone is longer
    std::uint64_t uncounted = 0;  // lines dropped after the last queued one, not yet told of
    std::uint64_t dropped = 0;    // every dropped line
    bool started = false;         // the writer's thread runs
    bool writing = false;         // the writer holds a line it took
};

Queue& queue() {
    static Queue* const q = new Queue;
    return *q;
}

std::string count_line(std::uint64_t n) {
    return "vavedodov: " + std::to_string(n) + (n == 1 ? " line" : " lines") +
           " dropped, as the standard error output took no more\n";
}

// Writes the count of n dropped lines, if any; lock is held on entry and on
// return. A count that cannot be written is told with the next line.
void write_count(Queue& q, std::unique_lock<std::mutex>& lock, std::uint64_t n) {
    if (n == 0) return;
    lock.unlock();
    const bool written = write_error_now(count_line(n));
    lock.lock();
    if (!written) q.uncounted += n;
}

// The writer's thread: one line at a time, in the order given, each count
// of dropped lines where they were dropped.
void write_lines(Queue& q) {
    std::unique_lock lock(q.mutex);
    for (;;) {
        q.line_added.wait(lock, [&q] { return !q.lines.empty(); });
        Entry next = std::move(q.lines.front());
        q.lines.pop_front();
        q.bytes -= next.line.size();
        q.writing = true;
        write_count(q, lock, next.dropped_before);
        if (!next.line.empty()) {
            lock.unlock();
            const bool written = write_error_now(next.line);
            lock.lock();
            if (!written) {
                ++q.uncounted;
                ++q.dropped;
            }
        }
        if (q.lines.empty()) write_count(q, lock, std::exchange(q.uncounted, 0));
        q.writing = false;
        if (q.lines.empty()) q.caught_up.notify_all();
    }
}

// Starts the writer once; lock is held. False when no thread could be had.
bool start_writer(Queue& q) {
    if (q.started) return true;
    ignore_broken_pipes();
    try {
        std::thread(write_lines, std::ref(q)).detach();
    } catch (...) {
        return false;
    }
    q.started = true;
    return true;
}

// The toolkit's warnings, on whatever thread they come from. A fatal one is
// written at once: the program ends as the handler returns.
void toolkit_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::string line = (qFormatLogMessage(type, context, text) + QLatin1Char('\n')).toStdString();
    if (type == QtFatalMsg) write_error_now(line);
    else write_error(line);
}

}  // namespace

void write_output(std::string_view utf8) { write(stdout, utf8); }

void take_error_output() {
    ignore_broken_pipes();
    qInstallMessageHandler(toolkit_message);
}

void write_error(std::string_view utf8) {
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    const bool full = !q.lines.empty() && q.bytes + utf8.size() > kMostQueuedBytes;
    if (full || utf8.empty() || !start_writer(q)) {
        q.uncounted += !utf8.empty();
        q.dropped += !utf8.empty();
        return;
    }
    try {
        q.lines.push_back({std::string(utf8), q.uncounted});
    } catch (...) {
        ++q.uncounted;
        ++q.dropped;
        return;
    }
    q.uncounted = 0;
    q.bytes += utf8.size();
    q.line_added.notify_one();
}

bool finish_errors(std::chrono::milliseconds bound) {
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    if (!q.started) return q.uncounted == 0;
    if (q.uncounted > 0 && q.lines.empty()) {
        q.lines.push_back({{}, std::exchange(q.uncounted, 0)});  // the count alone
        q.line_added.notify_one();
    }
    return q.caught_up.wait_for(lock, bound, [&q] { return q.lines.empty() && !q.writing; }) && q.uncounted == 0;
}

std::uint64_t dropped_errors() {
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    return q.dropped;
}

}  // namespace shell::console
