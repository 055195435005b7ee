// The program's own pictures: the icon, the intro picture and the link picture.
#pragma once

#include <QImage>

namespace shell::builtin {

// Each picture is drawn at 1 or 2 pixels a point, as the screen wants; its
// device pixel ratio says which, and it shows at the same size either way.
struct Pictures {
    QImage icon;   // 32 x 32 points, PNG
    QImage intro;  // 480 x 480 points, PNG
    QImage link;   // 88 x 31 points, PNG
};

// Decodes the pictures for a screen of ratio dpr (> 0): a screen of more than
// one pixel a point gets them drawn at twice the size. Safe on any thread.
Pictures read(qreal dpr);
// The intro picture alone, as read gives it.
QImage intro(qreal dpr);

}  // namespace shell::builtin
