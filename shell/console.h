// The program's lines on its standard output and standard error output,
// given as UTF-8 like every text of the program. On Windows the game is a
// window program: a console gets the text as UTF-16, which shows the Czech
// letters whatever the console's code page, and a game started from a
// command window without an output of its own writes to that window.
#pragma once

#include <string_view>

namespace shell::console {

// --help and --version.
void write_output(std::string_view utf8);
// Why something could not be read, for a player who started the game from a
// terminal.
void write_error(std::string_view utf8);

}  // namespace shell::console
