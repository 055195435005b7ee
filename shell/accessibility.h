// What assistive technology sees of the program's own controls.
#pragma once

namespace accessibility {

// Installs the interfaces of the tile frames and the picture views; once,
// when the application is made.
void install();

}  // namespace accessibility
