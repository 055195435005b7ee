// Every message the program tells the player goes through here, so that a
// test can read it instead of a modal box.
#pragma once

#include <QString>
#include <functional>

#include "files/failure.h"

namespace shell::messages {

using Sink = std::function<void(const QString&)>;

// Shows a modal box with the text, one OK button, no icon and the title
// "Vavedodov"; returns once the player has closed it. With a sink installed,
// hands the text to the sink instead.
void show(const QString& text);

// Installs a sink (an empty one brings the box back); returns the previous sink.
Sink set_sink(Sink sink);

// Writes why something could not be read as one line to the standard error
// output, "vavedodov: SUBJECT: REASON", for a player who started the game
// from a terminal. The player's own message, if any, is the box's.
void report(const files::Failure& why);

}  // namespace shell::messages
