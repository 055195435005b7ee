// Small drawing controls shared by the windows: a picture view, a line and a
// rectangle outline.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace ui {

// Shows a picture, either at its own size from the top left corner, or
// stretched to the view. A stretched picture is scaled once, when it is set,
// never on paint.
class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QWidget* parent, bool stretch);
    void setPicture(const QPixmap& picture);
    void setPicture(const QImage& picture);
    const QPixmap& picture() const { return picture_; }
    bool hasPicture() const { return !picture_.isNull(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void rescale();
    bool stretch_;
    QPixmap picture_;  // as given
    QPixmap shown_;    // what paint draws: the picture, or its copy scaled to the view
};

// A line one pixel wide from (x1, y1) to (x2, y2), in twips of the parent.
// Styles: 0 transparent, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid.
class Line : public QWidget {
public:
    Line(QWidget* parent, int x1, int y1, int x2, int y2, const QColor& colour);
    void setColour(const QColor& c);
    QColor colour() const { return colour_; }
    // Refuses (returns false, keeps the style) a style outside 0..6.
    bool setStyle(int style);
    int style() const { return style_; }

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
    void setBorderColour(const QColor& c) { border_ = c; update(); }
    QColor borderColour() const { return border_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor border_;
};

}  // namespace ui
