// The program's lines on its standard output and standard error output,
// given as UTF-8 like every text of the program. On Windows the game is a
// window program: a console gets the text as UTF-16, which shows the Czech
// letters whatever the console's code page, and a game started from a
// command window without an output of its own writes to that window.
//
// The standard error output may be a pipe that nobody reads, a terminal
// paused with Ctrl+S, or a pipe whose reader has gone: its lines never hold
// the caller up. They wait in a bounded queue for a thread of their own,
// which is started with the first line; a line that finds the queue full is
// dropped and counted, and the count is written as soon as a write goes
// through again. A write to a pipe whose reader has gone fails (the signal
// that would end the program is ignored) and counts as dropped.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace shell::console {

// The most bytes that wait for the standard error output; a line that would
// pass it is dropped, unless it is the only one (a line is a failure's line:
// two paths of 32 KiB at most). Sixty-four pipes' worth of reasons is more
// than a player reads, and little memory.
inline constexpr std::size_t kMostQueuedBytes = 64 * 1024;

// --help and --version, written at once, before any window is made.
void write_output(std::string_view utf8);

// Takes the standard error output in hand before anything writes to it: a
// write to a pipe whose reader has gone fails instead of ending the
// program, and the toolkit's own warnings go through write_error as well.
void take_error_output();

// Why something could not be read, for a player who started the game from a
// terminal. Never waits for the output: the line is queued, or dropped and
// counted.
void write_error(std::string_view utf8);

// Lets the lines that wait be written before the program ends, the count of
// those dropped too, waiting bound at most: a writer blocked in a write
// holds nothing up. True when nothing was left unwritten for that reason.
bool finish_errors(std::chrono::milliseconds bound);

// Lines dropped so far, those whose count was written included.
std::uint64_t dropped_errors();

}  // namespace shell::console
