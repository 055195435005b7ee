// What a screen reader of this system needs beside the toolkit's own events
// to speak an announcement (accessibility::announce, announcer.h).
#pragma once

class QObject;
class QString;

namespace shell::accessibility {

// Tells the screen reader that announcer now says text, where the toolkit's
// bridge to the reader passes on none of the events that announce sends.
void tell_reader(QObject* announcer, const QString& text);

}  // namespace shell::accessibility
