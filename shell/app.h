// Application-wide settings shared by the program and its widget tests.
#pragma once

class QApplication;

namespace shell {
// Names the application and sets the default font, a sans of about 8 points
// that every text fits in its control at.
void setup_application(QApplication& app);
}  // namespace shell
