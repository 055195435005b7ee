#include "tests/faults/system_calls.h"

#include <fiu-control.h>
#include <fiu.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

namespace faults {

namespace {

// What the calls of one run do; one run at a time.
struct Plan {
    enum class Mode { count, fail_one, at_random, act_before };
    Mode mode = Mode::count;
    std::thread::id thread = std::this_thread::get_id();
    std::map<std::string, int> calls;  // by point, so far
    std::string point;                 // fail_one, act_before: the point watched
    int k = 0;                         // and the number of its call; 0 for every call
    std::mt19937_64 draws;             // at_random
    double rate = 0;
    int failed = 0;
    std::function<void()> act;
};

Plan* plan = nullptr;
thread_local bool deciding = false;  // act's calls, and this code's own, go ahead unwatched

// libfiu's question for an enabled point: fail this call? Non-zero fails it.
int decide(const char* name, int*, void**, unsigned int*) {
    if (plan == nullptr || deciding || std::this_thread::get_id() != plan->thread) return 0;
    deciding = true;
    const int n = ++plan->calls[name];
    bool fail = false;
    switch (plan->mode) {
    case Plan::Mode::count:
        break;
    case Plan::Mode::fail_one:
        fail = n == plan->k && plan->point == name;
        break;
    case Plan::Mode::at_random:
        fail = std::uniform_real_distribution<double>(0.0, 1.0)(plan->draws) < plan->rate;
        break;
    case Plan::Mode::act_before:  // k 0: before every call
        if ((n == plan->k || plan->k == 0) && plan->point == name) plan->act();
        break;
    }
    if (fail) ++plan->failed;
    deciding = false;
    return fail ? 1 : 0;
}

void* as_info(int error) { return reinterpret_cast<void*>(std::intptr_t(error)); }

// Runs run under p with points enabled, each failing with its own error.
void run_plan(Plan& p, const std::vector<Point>& points, const std::function<void()>& run) {
    static const bool ready = fiu_init(0) == 0;
    if (!ready) std::abort();
    for (const Point& point : points) fiu_enable_external(point.name, 1, as_info(point.error), 0, decide);
    // libfiu's short reads take their lengths from random(): the same seed,
    // the same lengths.
    srandom(1);
    plan = &p;
    run();
    plan = nullptr;
    for (const Point& point : points) fiu_disable(point.name);
}

int calls_of(const Plan& p, const char* point) {
    const auto it = p.calls.find(point);
    return it == p.calls.end() ? 0 : it->second;
}

}  // namespace

const std::vector<Point>& read_points() {
    static const std::vector<Point> points = {
        {"posix/io/oc/open", EACCES},     {"posix/io/oc/openat", EACCES},  {"posix/io/rw/read", EIO},
        {"posix/io/rw/pread", EIO},       {"posix/io/rw/readv", EIO},      {"posix/io/stat/stat", EIO},
        {"posix/io/stat/lstat", EIO},     {"posix/io/stat/fstat", EIO},    {"posix/io/stat/fstatat", EIO},
        {"linux/io/stat/statx", EIO},     {"posix/io/dir/opendir", EACCES}, {"posix/io/dir/fdopendir", ENOMEM},
        {"posix/io/dir/readdir", EIO},    {"posix/mm/mmap", ENOMEM},       {"posix/io/seek/lseek", EIO},
    };
    return points;
}

const std::vector<Point>& short_read_points() {
    static const std::vector<Point> points = {
        {"posix/io/rw/read/reduce", 0},
        {"posix/io/rw/pread/reduce", 0},
        {"posix/io/rw/readv/reduce", 0},
        {"posix/io/rw/read", EINTR},  // a signal came before any byte: read again
    };
    return points;
}

bool preload_loaded() {
    const auto is_preload = [](dl_phdr_info* info, std::size_t, void*) -> int {
        return info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "fiu_posix_preload") != nullptr;
    };
    return dl_iterate_phdr(is_preload, nullptr) != 0;
}

std::map<std::string, int> count_calls(const std::vector<Point>& points, const std::function<void()>& run) {
    Plan p;
    run_plan(p, points, run);
    return p.calls;
}

bool fail_call(const Point& point, int k, const std::function<void()>& run) {
    Plan p;
    p.mode = Plan::Mode::fail_one;
    p.point = point.name;
    p.k = k;
    run_plan(p, {point}, run);
    return calls_of(p, point.name) >= k;
}

int fail_at_random(const std::vector<Point>& points, double rate, std::uint64_t seed,
                   const std::function<void()>& run) {
    Plan p;
    p.mode = Plan::Mode::at_random;
    p.draws.seed(seed);
    p.rate = rate;
    run_plan(p, points, run);
    return p.failed;
}

bool before_call(const Point& point, int k, const std::function<void()>& act, const std::function<void()>& run) {
    Plan p;
    p.mode = Plan::Mode::act_before;
    p.point = point.name;
    p.k = k;
    p.act = act;
    run_plan(p, {point}, run);
    return calls_of(p, point.name) >= k;
}

int before_each_call(const Point& point, const std::function<void()>& act, const std::function<void()>& run) {
    Plan p;
    p.mode = Plan::Mode::act_before;
    p.point = point.name;
    p.act = act;
    run_plan(p, {point}, run);
    return calls_of(p, point.name);
}

}  // namespace faults

// The calls that this libfiu's preload library leaves alone, wrapped here as
// failure points of their own: the test program's symbols come before every
// library's, the sanitizers' runtime and libc included. Each asks libfiu
// first and otherwise passes the call on to the next definition, the
// sanitizers' or libc's.
namespace {

template <class F>
F next_definition(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// True, with errno set to the point's error, when the call is to fail.
bool failing(const char* point) {
    if (fiu_fail(point) == 0) return false;
    errno = int(reinterpret_cast<std::intptr_t>(fiu_failinfo()));
    return true;
}

}  // namespace

#define PASS_ON(name, ...)                                                    \
    static const auto real = next_definition<decltype(&::name)>(#name);      \
    return real(__VA_ARGS__)

extern "C" {

int stat(const char* path, struct stat* info) noexcept {
    if (failing("posix/io/stat/stat")) return -1;
    PASS_ON(stat, path, info);
}

int stat64(const char* path, struct stat64* info) noexcept {
    if (failing("posix/io/stat/stat")) return -1;
    PASS_ON(stat64, path, info);
}

int lstat(const char* path, struct stat* info) noexcept {
    if (failing("posix/io/stat/lstat")) return -1;
    PASS_ON(lstat, path, info);
}

int lstat64(const char* path, struct stat64* info) noexcept {
    if (failing("posix/io/stat/lstat")) return -1;
    PASS_ON(lstat64, path, info);
}

int fstat(int fd, struct stat* info) noexcept {
    if (failing("posix/io/stat/fstat")) return -1;
    PASS_ON(fstat, fd, info);
}

int fstat64(int fd, struct stat64* info) noexcept {
    if (failing("posix/io/stat/fstat")) return -1;
    PASS_ON(fstat64, fd, info);
}

int fstatat(int dir, const char* path, struct stat* info, int flags) noexcept {
    if (failing("posix/io/stat/fstatat")) return -1;
    PASS_ON(fstatat, dir, path, info, flags);
}

int fstatat64(int dir, const char* path, struct stat64* info, int flags) noexcept {
    if (failing("posix/io/stat/fstatat")) return -1;
    PASS_ON(fstatat64, dir, path, info, flags);
}

int statx(int dir, const char* path, int flags, unsigned int mask, struct statx* info) noexcept {
    if (failing("linux/io/stat/statx")) return -1;
    PASS_ON(statx, dir, path, flags, mask, info);
}

// The mode is there only when flags create a file; reading it otherwise is
// what open(2) itself does.
int openat(int dir, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode_t(va_arg(rest, unsigned int)) : 0;
    va_end(rest);
    if (failing("posix/io/oc/openat")) return -1;
    PASS_ON(openat, dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list rest;
    va_start(rest, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode_t(va_arg(rest, unsigned int)) : 0;
    va_end(rest);
    if (failing("posix/io/oc/openat")) return -1;
    PASS_ON(openat64, dir, path, flags, mode);
}

// libfiu wraps readdir; the toolkit lists folders with readdir64.
dirent64* readdir64(DIR* dir) {
    if (failing("posix/io/dir/readdir")) return nullptr;
    PASS_ON(readdir64, dir);
}

// A seek of a file on a disk that went bad: the decoders seek back to a
// file's start after its checks.
off_t lseek(int fd, off_t offset, int whence) noexcept {
    if (failing("posix/io/seek/lseek")) return -1;
    PASS_ON(lseek, fd, offset, whence);
}

off64_t lseek64(int fd, off64_t offset, int whence) noexcept {
    if (failing("posix/io/seek/lseek")) return -1;
    PASS_ON(lseek64, fd, offset, whence);
}

}  // extern "C"
