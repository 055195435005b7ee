// What a view shows, read from its pixels as the player sees them. For the
// window tests and the benchmarks.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

namespace support {

// The image view shows: its rendering, with what lies behind it where it
// paints nothing.
inline QImage shown_image(QWidget& view) { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// True when view shows a picture. A view with no picture paints nothing, and
// its parent's background shows through: the view's rendering is then the
// parent's own, without its children, over the same rectangle (a view that
// is a window of its own shows its window colour).
inline bool shows_picture(QWidget& view) {
    const QImage shown = shown_image(view);
    QPixmap behind(shown.size());
    behind.setDevicePixelRatio(shown.devicePixelRatio());
    behind.fill(view.palette().color(QPalette::Window));
    if (QWidget* parent = view.parentWidget())
        parent->render(&behind, QPoint(), QRegion(view.geometry()), QWidget::DrawWindowBackground);
    return shown != behind.toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace support
