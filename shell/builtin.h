// The program's own pictures: the icon, the intro picture and the link picture.
#pragma once

#include <QImage>

namespace builtin {

struct Pictures {
    QImage icon;   // 32 x 32
    QImage intro;  // 480 x 480, progressive JPEG
    QImage link;   // 88 x 31, GIF
};

// Starts decoding the pictures on a thread of their own, so that the work
// overlaps the making of the windows; call it once the application exists.
void preload();

// The decoded pictures: waits for preload(), or decodes them here if it was never called.
const Pictures& pictures();

}  // namespace builtin
