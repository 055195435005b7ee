// What assistive technology hears of the board, and when: the decisions,
// free of widgets. The board's view tells it what happened (tiles drawn, a
// move, the focus coming in) and sends the events it returns.
//
// To assistive technology the board is a grid of sixteen cells, 0..15 row by
// row, each read as the tile that the game puts in it. As the focus comes
// in, the board is read with the hole's place as its description. After a
// move, the cell that the moved tile entered is shown focused, with the move
// count as its description. A move enters the cell that the move before it
// left, so each move shows a change of focus, the same tile moved back too,
// and a screen reader that speaks each change of focus speaks every move.
#pragma once

#include <QString>

#include <array>
#include <vector>

#include "board/board.h"

namespace shell {

class BoardSpeech {
public:
    // What to tell assistive technology, in order.
    struct Event {
        enum Kind {
            renamed,      // the cell's name changed
            described,    // the description of the cell, or of the board (cell -1), changed
            focused,      // the cell, or the board (cell -1), has the focus
            announced,    // text is to be said now, without a change of focus
        };
        Kind kind;
        int cell = -1;
        QString text;
        friend bool operator==(const Event&, const Event&) = default;
    };
    using Events = std::vector<Event>;

    // game must outlive the speech; it is only read.
    explicit BoardSpeech(const board::Board& game) : game_(game) {}

    // "Dílek 7, řádek 2, sloupec 3"; the hole is "Volné pole, …".
    static QString tile_name(int tile, int slot);
    // The name of the tile standing in cell 0..15.
    QString cell_name(int cell) const;
    // True while the intro picture or the shuffle's curtain covers the board.
    bool covered() const;
    // Where the player is: the hole's name and place, empty while covered.
    QString hole_place() const;
    // The cell shown focused while the board has the focus; -1 when the
    // board itself is (no move since the focus came in).
    int focused_cell(bool board_focused) const { return board_focused && !owed_ ? current_ : -1; }
    // The description of cell c: the count of the move that made it the
    // focused cell, else empty.
    QString news_of(int cell) const { return cell == current_ ? news_ : QString(); }

    // The view drew the game; laid_anew when tiles stand elsewhere than it
    // last drew them. Returns true when settle() is due from the event loop.
    bool drawn(bool laid_anew, bool board_focused);
    // The player's move, drawn: the tile now in cell, with the count.
    Events moved(int cell, std::uint64_t count, bool board_focused);
    // The focus came into the board; with_window when it came back with its
    // window. The returned events go out before the board's own focus
    // event; settle() is due from the event loop after it.
    Events focus_in(bool with_window);
    // After tiles were drawn or the focus came in, once pending events ran.
    Events settle(bool board_focused);

private:
    Events sync_names();
    void tell(Events& out);

    const board::Board& game_;
    std::array<QString, board::kTiles> told_names_;  // each cell's name as last told
    int current_ = -1;         // the cell of the last move; -1 for the board itself
    QString news_;             // read with current_: the count of the move that made it current
    bool owed_ = false;        // current_ moved while the board lacked the focus, and is still to be told
    bool laid_ = false;        // tiles drawn anew, not yet known to be a move's
    bool refocus_ = false;     // the focus came back with the window
    bool place_owed_ = false;  // the board had the focus while covered: its place is to be told once it shows
};

}  // namespace shell
