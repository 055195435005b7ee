// The chooser and the about box as the player finds them: windows of the
// main window's, shown. For the window tests and the benchmarks.
#pragma once

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "shell/about_box.h"
#include "shell/picture_chooser.h"
#include "shell/views.h"
#include "tests/support/view_pixels.h"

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

// The chooser's preview, as the player sees it: its picture, and its name
// for a screen reader.
inline shell::ui::ImageView* preview_of(const shell::PictureChooser& chooser) {
    return chooser.findChild<shell::ui::ImageView*>(QStringLiteral("preview"));
}
inline QImage preview_picture(const shell::PictureChooser& chooser) { return shown_image(*preview_of(chooser)); }

// Waits until the chooser's preview shows what its steps so far come to (see
// PictureChooser::picture_shown); false if it does not within a minute.
inline bool wait_for_picture(const shell::PictureChooser& chooser) {
    QSignalSpy shown(&chooser, &shell::PictureChooser::picture_shown);
    return QTest::qWaitFor([&] { return shown.count() > 0; }, 60000);
}

}  // namespace support
