// The program's own pictures: the icon, the intro picture and the link picture.
#pragma once

#include <QImage>

namespace builtin {

// Each picture is drawn at 1 or 2 pixels a point, as the screen wants; its
// device pixel ratio says which, and it shows at the same size either way.
struct Pictures {
    QImage icon;   // 32 x 32 points, PNG
    QImage intro;  // 480 x 480 points, JPEG
    QImage link;   // 88 x 31 points, PNG
};

// Starts decoding the pictures on a thread of their own, so that the work
// overlaps the making of the windows; call it once the application exists.
// Screens of more than one pixel a point get the pictures drawn at twice the size.
void preload();

// The decoded pictures: waits for preload(), or decodes them here if it was never called.
const Pictures& pictures();

}  // namespace builtin
