// Application-wide settings shared by the program and its widget tests.
#pragma once

class QApplication;

namespace shell {
// What is settled before the application object is made, and before any
// thread starts: two malloc arenas (glibc), the menu in the window, and on
// Windows Qt's regular expressions without PCRE2's JIT.
void prepare_application();

// Names the application and sets the default font, a sans of about 8 points
// that every text fits in its control at.
void setup_application(QApplication& app);
}  // namespace shell
