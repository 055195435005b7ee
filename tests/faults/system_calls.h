// Failures of the system's calls, made on purpose where the game reads:
// libfiu's failure points, decided by a plan that the test runs under.
//
// The calls fail through two layers of wrappers. libfiu's POSIX preload
// library (fiu_posix_preload.so, in LD_PRELOAD) wraps open, read, the
// folder calls and mmap; this version of it has no stat family and no
// lseek, so the test program wraps those itself (system_calls.cpp), each as
// a failure point of libfiu too. Both layers ask libfiu whether to fail, and
// libfiu asks the plan below: which call of which point fails is chosen
// here, by count or by a seeded draw, never by libfiu's own unseeded
// randomness.
//
// Only calls made on the thread that started the plan can fail, so that a
// thread of the toolkit's never decides a run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace faults {

// A failure point of libfiu and the error its failing call gives.
struct Point {
    const char* name;
    int error;  // errno of the failed call
};

// Every point where a reader of the game's files can fail: opening, reading,
// the stat family, listing a folder, mapping, seeking. "reduce" points make
// a read return fewer bytes than asked, which is no failure at all.
const std::vector<Point>& read_points();
const std::vector<Point>& short_read_points();

// True when libfiu's POSIX preload library is in the process: without it
// open, read and the folder calls cannot fail.
bool preload_loaded();

// The calls of each point that run makes, none failing.
std::map<std::string, int> count_calls(const std::vector<Point>& points, const std::function<void()>& run);

// Runs run with the call number k (from 1) of point failing, and only that
// one. False when run made fewer than k such calls: no call failed.
bool fail_call(const Point& point, int k, const std::function<void()>& run);

// Runs run with each call of each point failing with probability rate, the
// draws from a generator seeded with seed. How many calls failed.
int fail_at_random(const std::vector<Point>& points, double rate, std::uint64_t seed,
                   const std::function<void()>& run);

// Runs run and calls act just before the call number k (from 1) of point,
// which then goes ahead: a file changes between two reads of a reader. The
// calls that act makes itself go ahead unwatched. False when run made fewer
// than k such calls.
bool before_call(const Point& point, int k, const std::function<void()>& act, const std::function<void()>& run);

// Runs run and calls act just before every call of point: a file that
// never holds still. How many calls there were.
int before_each_call(const Point& point, const std::function<void()>& act, const std::function<void()>& run);

}  // namespace faults
