// The rules of the fifteen-tile puzzle, free of any toolkit.
//
// The board is a small copyable value. Tiles have a fixed identity 1..16;
// tile 16 is the empty tile whose image is shrunk to nothing, so the slot it
// stands on is the hole. Slots are numbered 1..16 row by row from the top
// left.
#pragma once

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace board {

constexpr int kTiles = 16;  // tiles 1..16, and as many slots, the board view's cells
constexpr int kEmptyTile = 16;  // identity of the empty tile; never changes

enum class Phase {
    intro,      // the intro picture covers the board; no game yet
    ready,      // a picture is laid out solved; the shuffle button waits
    shuffling,  // the shuffle's draws are being made
    playing,    // the player moves tiles; moves are counted
    solved,     // the completion was announced; the count stays, the button is back
};

// What a player's click on a tile did.
enum class Move {
    ignored,  // not playing, the empty tile, or a tile not beside the hole
    moved,    // the tile slid into the hole and the move was counted
    solved,   // as moved, and every tile now stands home
};

struct Board {
    // slot[k] is the slot where tile k stands (1..16); index 0 is unused.
    std::array<int, kTiles + 1> slot{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int hole = 16;               // the slot of the empty tile; always slot[kEmptyTile]
    std::uint64_t moves = 0;     // the moves the player made in this game
    Phase phase = Phase::intro;
};

// The move rule, the same for the player's clicks and the shuffle's draws:
// tile k (1..16) slides into the hole when it stands directly beside it, in
// its row or its column. Counts nothing and looks at no phase. Returns true
// when the tile moved.
bool slide(Board& b, int k);

// A player's click on tile k (1..16), from a mouse, a key or an accessible
// press alike: a move only while playing, and then counted.
Move play(Board& b, int k);

// The tile standing in slot s (1..16).
int tile_in(const Board& b, int slot);

// An arrow key: the direction in which a tile slides into the hole.
enum class Slide { left, right, up, down };

// The tile that slides into the hole in direction d: left takes the tile
// right of the hole, up the one below it, right the one left of it, down the
// one above it. 0 when the hole lies on that side's edge: no tile comes in
// from beyond the board, nor from the end of the next row.
int tile_sliding(const Board& b, Slide d);

// Sets a new game up on the board: every tile home, the count at 0, ready.
void new_game(Board& b);

// The shuffle factor as the settings give it: decimal text with a period,
// whatever the locale. Text that is not a finite number gives the default 1.
double parse_factor(std::string_view text);

// Number of draws that factor f makes: the draw counter runs 1, 2, ... while it
// does not exceed f * 200, so floor(f * 200) draws, none when that is below 1.
std::uint64_t draw_count(double factor);

// The most draws that a shuffle makes while a player waits: some ten
// seconds at the 10^8 draws a second of a desktop of today, a minute or two
// on a machine ten times slower (board_bench measures it), where a larger
// factor's shuffle would take hours or years. A factor of up to 5,000,000
// stays within it; the settings refuse a larger one.
inline constexpr std::uint64_t kMostDraws = 1'000'000'000;

// The tile identity (1..16) that a number r in [0, 1) draws.
inline int drawn_tile(double r) { return static_cast<int>(r * 16.0) + 1; }

// A shuffle that can be run a slice at a time, so that a huge factor never
// holds up its caller. However the draws are cut up, the same source gives
// the same board.
struct Shuffle {
    std::uint64_t total = 0;  // draw_count(factor)
    std::uint64_t made = 0;   // draws made so far, 0 <= made <= total

    bool done() const { return made == total; }

    // Makes the next draws, at most max of them: each slides the tile drawn
    // from next() (a number in [0, 1)) if it can move.
    template <class Next>
    void run(Board& b, std::uint64_t max, Next&& next) {
        assert(b.phase == Phase::shuffling);
        const std::uint64_t end = total - made > max ? made + max : total;
        // A local counter: next() may touch any memory, so a member would be
        // written back on every draw.
        for (std::uint64_t i = made; i < end; ++i) slide(b, drawn_tile(next()));
        made = end;
    }
};

// True in the phases where the shuffle button shows: ready and solved.
inline bool can_shuffle(const Board& b) { return b.phase == Phase::ready || b.phase == Phase::solved; }

// True where the move count shows: while playing and once solved, and while
// a solved picture is shuffled anew, whose last count stays in view until the
// new game starts at 0.
inline bool count_shown(const Board& b) {
    return b.phase == Phase::playing || b.phase == Phase::solved || (b.phase == Phase::shuffling && b.moves > 0);
}

// The shuffle's first step (only when can_shuffle): the phase becomes
// shuffling, and the draws that factor makes are counted out.
Shuffle start_shuffle(Board& b, double factor);

// The shuffle's last step, once every draw is made: playing, at 0 moves.
void finish_shuffle(Board& b);

// The whole shuffle in one go, each draw's number from next() in [0, 1).
template <class Next>
void shuffle(Board& b, double factor, Next&& next) {
    Shuffle s = start_shuffle(b, factor);
    s.run(b, s.total, next);
    finish_shuffle(b);
}

// True when every tile stands on its home slot.
bool solved(const Board& b);

// True when the completion check is to announce the picture whole: the
// player is playing and every tile is home. A move away from home before the
// check comes leaves nothing to announce.
bool completion_due(const Board& b);

// Records the announced completion (only when completion_due): solved.
void complete(Board& b);

}  // namespace board
