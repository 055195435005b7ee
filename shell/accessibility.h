// What assistive technology sees of the program's own controls (their
// announcements are announcer.h's).
#pragma once

namespace shell::accessibility {

// Installs the interfaces of the program's own controls (the board and its
// cells, the picture views, the panel of the main window and
// the small windows, each a dialog); once, when the application is made.
void install();

}  // namespace shell::accessibility
