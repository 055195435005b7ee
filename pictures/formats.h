// The picture formats that the game reads on this system.
#pragma once

#include "given_pictures.h"

namespace pictures {

// The suffixes of every format that the toolkit's picture readers take here:
// those it reads itself and those of the picture plug-ins installed (which a
// package may only recommend), so a folder offers exactly what the chooser
// can show. Asked of the toolkit once, on the first call, which needs the
// application object; safe on any thread.
const PictureSuffixes& picture_suffixes();

}  // namespace pictures
