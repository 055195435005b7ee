// Small drawing controls shared by the windows: a picture view, a line, a
// rectangle outline, and the windows' text labels.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <array>

class QLabel;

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

    // What the view is to assistive technology: a picture (Graphic), or
    // something to press (Link, Button) whose press is a click. A view that
    // takes the focus is pressed by Space and Enter too.
    void setAccessibleRole(QAccessible::Role role) { role_ = role; }
    QAccessible::Role accessibleRole() const { return role_; }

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
};

// A tile's frame: it clips its image to its square. To assistive technology
// it is the tile: a button whose press is a click on the tile, or, for the
// empty tile, the hole, which has nothing to press.
class TileFrame : public QWidget {
    Q_OBJECT
public:
    TileFrame(QWidget* parent, bool hole) : QWidget(parent), hole_(hole) {}
    bool isHole() const { return hole_; }

signals:
    void pressed();

private:
    bool hole_;
};

// The board's keyboard focus. It lies under the tiles, hands the arrow keys
// on, and draws a ring round the tiles while it has the focus.
//
// To assistive technology the board is a grid of sixteen cells, 0..15 row by
// row, each read as the tile frame (or the hole) that stands in it; the tiles
// themselves never take the keyboard focus. As the focus comes in, the board
// is read with the hole's place as its description. After a move, the cell
// that the moved tile entered is shown focused, with the move count as its
// description. A move enters the cell that the move before it left, so each
// move shows a change of focus, the same tile moved back too, and a screen
// reader that speaks each change of focus speaks every move.
class BoardArea : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCells = 16;

    explicit BoardArea(QWidget* parent);

    // Tells assistive technology that `tile` has just moved: the cell it
    // stands in now is shown focused, read with `news` (the move count) as its
    // description. Call it after the frames have moved. A move made while the
    // board lacks the focus is told when the focus comes in.
    void moved(const QWidget* tile, const QString& news);

    // The tile frames of the board: the frames among the board's siblings
    // and its own children, found once.
    const QList<TileFrame*>& tiles() const;
    // The frame standing in cell c (0..15); null when none does.
    TileFrame* tile_in(int cell) const;
    // The cell (0..15) under the frame's centre; -1 when it lies off the grid.
    int cell_of(const QWidget* tile) const;
    // The cell shown focused while the board has the focus; -1 when the
    // board itself is (no move since the focus came in).
    int focused_cell() const;
    // The description of cell c: the count of the move that made it the
    // focused cell, else empty.
    QString news_of(int cell) const;
    // Where the player is: the hole's name and place, empty while covered.
    // Reading it notes whether it was read while covered.
    QString place() const;
    // True while a picture or a curtain covers the board (the intro, the
    // shuffle): what shows at the board's centre is not a tile.
    bool covered() const;

signals:
    void arrow(Qt::Key key);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void settle_later();
    void settle();
    void sync_names();
    void tell(int cell);
    void notify(QAccessible::Event type, int cell = -1);

    mutable QList<TileFrame*> tiles_;
    mutable bool tiles_found_ = false;
    std::array<QString, kCells> told_names_;  // each cell's name as assistive technology last heard it
    int current_ = -1;        // the cell of the last move; -1 for the board itself
    QString news_;            // read with current_: the count of the move that made it current
    bool owed_ = false;       // current_ moved while the board lacked the focus, and is still to be told
    bool laid_ = false;       // frames moved, not yet known to be a move's
    bool refocus_ = false;    // the focus came back with the window
    mutable bool read_covered_ = false;  // the place was read empty, under a cover, since the focus came in
    bool settle_pending_ = false;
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

// A small window over the main one, as the chooser and the about box are:
// no buttons in its title bar but the close button, gone once closed, its
// size fixed at width x height twips, the keyboard focus always shown.
inline constexpr Qt::WindowFlags tool_window_flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
void set_up_tool_window(QWidget* w, const char* name, const QString& title, int width, int height);

// A text label as the windows lay them out: text from the top left corner,
// wrapped at the label's width, in bold when asked.
QLabel* text_label(QWidget* parent, const char* name, const QString& text, QRect r, bool bold = false);

}  // namespace ui
