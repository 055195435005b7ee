// Geometry and colours as the window layouts write them.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QWidget>
#include <cstdint>

namespace shell::ui {

// Layouts are written in twips: 15 twips make one pixel at 96 dots per inch.
// Qt scales pixels for high-DPI screens itself.
constexpr int px(int twips) { return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15); }

// The picture area of the board, 7200 twips square: the largest size at which
// any picture shows, and so the size at which every picture is decoded.
constexpr int kBoardTwips = 7200;
constexpr int kBoardPixels = px(kBoardTwips);

inline QRect rect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// Sets a widget's geometry from twips.
inline void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(rect(left, top, width, height));
}

// The grey of the main window before the settings colour it, which tile 2's
// face shares until the settings give the tiles a colour.
constexpr QRgb kIntroGrey = 0xC0C0C0;

// Colours are written 0x00BBGGRR.
inline QColor colour(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline void set_role(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// A window's or frame's background.
inline void set_background(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    set_role(w, QPalette::Window, c);
}

// A button's face, drawn in the given colour.
inline void set_button_colour(QWidget* w, const QColor& c) { set_role(w, QPalette::Button, c); }

// A label's text colour.
inline void set_text_colour(QWidget* w, const QColor& c) { set_role(w, QPalette::WindowText, c); }

}  // namespace shell::ui
