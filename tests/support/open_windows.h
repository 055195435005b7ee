// The chooser and the about box as the player finds them: windows of the
// main window's, shown. For the window tests and the benchmarks.
#pragma once

#include <QWidget>

#include "shell/about_box.h"
#include "shell/picture_chooser.h"

namespace support {

// The window of type Window that the main window w opened and shows, found
// among its children; none once it is closed.
template <class Window>
Window* shown(const QWidget& w) {
    for (Window* c : w.findChildren<Window*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible()) return c;
    return nullptr;
}

inline shell::PictureChooser* chooser_of(const QWidget& w) { return shown<shell::PictureChooser>(w); }
inline shell::AboutBox* about_box_of(const QWidget& w) { return shown<shell::AboutBox>(w); }

}  // namespace support
