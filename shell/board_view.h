// The board on screen: one widget that paints the game's sixteen tiles from
// the board and the one picture, and passes the player's clicks and arrow
// keys to the game. It listens to the game: a move repaints the two squares
// it changed, once, and the speech (BoardSpeech) decides what assistive
// technology hears of it.
#pragma once

#include <QAccessible>
#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <array>

#include "board/board.h"
#include "shell/board_speech.h"

namespace shell {
class Game;
struct PlayedMove;
}  // namespace shell

namespace shell::ui {

// The board: the sixteen tiles over the keyboard focus, which draws a ring
// round the tiles while it has the focus. A click on a tile's square (pressed
// and released inside it, as a button takes a click) plays the tile and
// leaves the focus where it is; a click on the margin round the tiles, or the
// Tab key, brings the focus in. The tiles themselves never take the focus.
//
// To assistive technology the board is a grid of sixteen cells (see
// BoardSpeech), its only accessible children.
class BoardView : public QWidget {
    Q_OBJECT
public:
    // game must outlive the view.
    BoardView(QWidget* parent, Game& game);

    // The colour that shows in the hole and beside a picture that does not
    // fill its tile; tile 2's square keeps the intro's grey until it is set.
    void set_tile_colour(const QColor& c);
    // The game picture, each tile showing its square of it; its transparent
    // parts show the window's colour (the palette's Window role, which the
    // board takes from the window), so the hole shows on any picture.
    void set_picture(const QPixmap& picture);

    // A press of the tile standing in cell 0..15, as an accessible press
    // makes it: a click on that tile.
    board::Move press_cell(int cell);
    // What assistive technology reads.
    const BoardSpeech& speech() const { return speech_; }
    QRect cell_rect(int cell) const;  // in the view's coordinates
    bool hole_in(int cell) const;
    int focused_cell() const { return speech_.focused_cell(hasFocus()); }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void draw();
    void moved(const PlayedMove& move);
    int tile_at(QPoint p) const;
    QRect tile_rect(int tile) const;
    void settle_later();
    void settle();
    void tell(const BoardSpeech::Events& events);

    Game& game_;
    BoardSpeech speech_;
    QPixmap picture_;   // as given: the board's size at the pixel ratio it was made for
    QPixmap shown_;     // what paint draws: the picture at the view's pixel ratio
    std::array<QColor, board::kTiles + 1> faces_{};  // each tile's own colour, by identity
    // The slot where each tile was last drawn, by identity.
    std::array<int, board::kTiles + 1> drawn_{};
    int pressed_ = 0;   // the tile a mouse press went down on, until its release
    bool settle_pending_ = false;
};

}  // namespace shell::ui
