// Small drawing controls shared by the windows: a picture view, a line, a
// rectangle outline, and the windows' text labels.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;

namespace shell::ui {

// Shows a picture, either at its own size from the top left corner, or
// stretched to the view. A stretched picture is scaled once, when it is set,
// never on paint.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent, bool stretch);
    void set_picture(const QPixmap& picture);
    void set_picture(const QImage& picture);
    // A picture that is seldom drawn more than once, such as the intro: the
    // view lets its pixels go once it has drawn it, and asks read for them
    // again whenever it is to draw it anew (a window colour set later, a
    // screen of another scale).
    void set_picture(const QImage& picture, std::function<QImage()> read);

    // What the view is to assistive technology: a picture (Graphic), or
    // something to press (Link, Button) whose press is a click. A view that
    // takes the focus is pressed by Space and Enter too.
    void set_accessible_role(QAccessible::Role role) { role_ = role; }
    QAccessible::Role accessible_role() const { return role_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rescale();
    bool stretch_;
    QAccessible::Role role_ = QAccessible::Graphic;
    qreal scaled_for_ = 0;  // the pixel ratio that shown_ was made for
    QPixmap picture_;  // as given
    QPixmap shown_;    // what paint draws: the picture, or its copy scaled to the view
    std::function<QImage()> read_;  // reads the picture again, for one let go once drawn
};

// A line one pixel wide from (x1, y1) to (x2, y2), in twips of the parent.
// Styles: 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid.
class Line : public QWidget {
public:
    Line(QWidget* parent, int x1, int y1, int x2, int y2, const QColor& colour);
    void set_colour(const QColor& c);
    // Refuses (returns false, keeps the style) a style outside 0..6.
    bool set_line_style(int style);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor colour_;
    int style_ = 1;
    bool horizontal_;
};

// A rectangle outline one pixel wide.
class Shape : public QWidget {
public:
    explicit Shape(QWidget* parent) : QWidget(parent) {}
    void set_border_colour(const QColor& c) { border_ = c; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor border_;
};

// What covers the board while it is shuffled, in the window's colour. A
// shuffle that takes a while shows its progress on it, in text that stands
// out from that colour.
class Curtain : public QWidget {
    Q_OBJECT
public:
    explicit Curtain(QWidget* parent);
    // Down over the board, on screen before this returns, without progress.
    void lower_now();
    void lift();
    void show_progress(int percent);

private:
    QLabel* progress_ = nullptr;  // made when first needed
};

// A panel of controls (the main window's client area). Assistive technology
// reads its controls as Qt lists them, less those that its window has said
// are read through another control (a caption that a control's name reads).
class Panel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void set_read_elsewhere(QWidget* control, bool elsewhere);
    bool read_elsewhere(QWidget* control) const { return elsewhere_.contains(control); }

private:
    QList<QWidget*> elsewhere_;
};

// A small window over the main one, as the chooser and the about box are: a
// dialog of the main window, its child, with no buttons in its title bar but
// the close button; gone once closed; its size fixed at width x height
// twips; the keyboard focus always shown. Closing it tells the main window,
// which then takes the focus back.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    ToolWindow(QWidget* main, const char* name, const QString& title, int width, int height);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;
};

// Shows a window centred on its screen's available area where it fits,
// otherwise at the area's top and left.
void show_centred(QWidget* w);

// A text label as the windows lay them out: text from the top left corner,
// wrapped at the label's width, in bold when asked.
QLabel* text_label(QWidget* parent, const char* name, const QString& text, QRect r, bool bold = false);

}  // namespace shell::ui
