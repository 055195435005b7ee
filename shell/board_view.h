// The board on screen: one view of a board::Board. It draws the tiles where
// the model says they stand and tells assistive technology what the model and
// the result of board::play say; it never learns the game from its widgets.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

#include "board/board.h"

namespace shell::ui {

class ImageView;

// A tile's frame: it clips the tile's picture to its square. A click on the
// square (pressed and released inside it, as a button takes a click) is a
// click on the tile.
class TileFrame : public QWidget {
    Q_OBJECT
public:
    TileFrame(QWidget* parent, int tile) : QWidget(parent), tile_(tile) {}
    int tile() const { return tile_; }  // 1..16; 16 is the hole
    bool isHole() const { return tile_ == board::kEmptyTile; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int tile_;
};

// The board: sixteen tile frames over the keyboard focus, which draws a ring
// round the tiles while it has the focus and hands the arrow keys on.
//
// To assistive technology the board is a grid of sixteen cells, 0..15 row by
// row, each read as the tile that the model puts in it; the tiles themselves
// never take the keyboard focus. As the focus comes in, the board is read
// with the hole's place as its description. After a move, the cell that the
// moved tile entered is shown focused, with the move count as its
// description. A move enters the cell that the move before it left, so each
// move shows a change of focus, the same tile moved back too, and a screen
// reader that speaks each change of focus speaks every move.
class BoardView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCells = 16;
    // A click on tile k (1..16) by a mouse, a key or an accessible press;
    // returns what the move did.
    using Press = std::function<board::Move(int tile)>;

    // model must outlive the view; the view only reads it.
    BoardView(QWidget* parent, const board::Board& model, Press press);

    // The colour that shows in the hole and beside a picture that does not
    // fill its tile; tile 2's frame keeps the intro's grey until it is set.
    void setTileColour(const QColor& c);
    // The game picture, shared by all sixteen tiles, each showing its square.
    void setPicture(const QPixmap& picture);

    // Brings the view to the model. Tiles laid out anew, not by a move (a new
    // game, a shuffle), drop the last move that was told.
    void draw();
    // The player's move of tile k, just made: drawn, and told with news (the
    // move count). A move made while the board lacks the focus is told when
    // the focus comes in.
    void moved(int tile, const QString& news);
    // The arrow keys' slides and the accessible presses come through here.
    board::Move press(int tile) { return press_(tile); }

    // What assistive technology reads, all of it from the model.
    const board::Board& model() const { return model_; }
    static QString tile_name(int tile, int slot);  // "Dílek 7, řádek 2, sloupec 3", "Volné pole, …"
    QString cell_name(int cell) const;             // the name of the tile standing in cell 0..15
    int tile_in_cell(int cell) const { return board::tile_in(model_, cell + 1); }
    QRect cell_rect(int cell) const;               // in the view's coordinates
    // True while the intro picture or the shuffle's curtain covers the board.
    bool covered() const;
    // The cell shown focused while the board has the focus; -1 when the
    // board itself is (no move since the focus came in).
    int focused_cell() const;
    // The description of cell c: the count of the move that made it the
    // focused cell, else empty.
    QString news_of(int cell) const;
    // Where the player is: the hole's name and place, empty while covered.
    QString hole_place() const;

    TileFrame* frame(int tile) const { return frames_[std::size_t(tile)]; }

signals:
    void arrow(Qt::Key key);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void settle_later();
    void settle();
    void sync_names();
    void tell(int cell);
    void notify(QAccessible::Event type, int cell = -1);

    const board::Board& model_;
    Press press_;
    std::array<TileFrame*, board::kTiles + 1> frames_{};  // index = the tile's identity
    std::array<ImageView*, board::kTiles + 1> images_{};
    // What the view last drew and told: the slot of each tile, and each cell's
    // name as assistive technology last heard it.
    std::array<int, board::kTiles + 1> drawn_{};
    std::array<QString, kCells> told_names_;
    int current_ = -1;        // the cell of the last move; -1 for the board itself
    QString news_;            // read with current_: the count of the move that made it current
    bool owed_ = false;       // current_ moved while the board lacked the focus, and is still to be told
    bool laid_ = false;       // tiles drawn elsewhere, not yet known to be a move's
    bool refocus_ = false;    // the focus came back with the window
    bool place_owed_ = false; // the board had the focus while covered: its place is to be told once it shows
    bool settle_pending_ = false;
};

}  // namespace shell::ui
