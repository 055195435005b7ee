// The rules of the fifteen-tile puzzle, free of any toolkit.
//
// The board is a small copyable value. Tiles have a fixed identity 1..16;
// tile 16 is the empty tile whose image is shrunk to nothing, so the slot it
// stands on is the hole. Slots are numbered 1..16 row by row from the top
// left. Positions are in twips, measured in the main window's client area.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace board {

constexpr int kTiles = 16;
constexpr int kEmptyTile = 16;  // identity of the empty tile; never changes
constexpr int kOrigin = 100;    // left and top of slot 1, in twips
constexpr int kPitch = 1800;    // a tile's side, and the distance between slots

struct Point {
    int left = 0;
    int top = 0;
    friend bool operator==(Point, Point) = default;
};

// Home position of slot s (1 <= s <= 16); each coordinate is 100, 1900, 3700 or 5500.
constexpr Point home(int slot) {
    return {kOrigin + kPitch * ((slot - 1) % 4), kOrigin + kPitch * ((slot - 1) / 4)};
}

// Offset of tile k's image inside its frame (1 <= k <= 16): the image covers
// the whole 7200-twip picture area and the frame clips out the square of slot k.
constexpr Point image_offset(int tile) {
    return {1 - kPitch * ((tile - 1) % 4), 1 - kPitch * ((tile - 1) / 4)};
}

struct Board {
    // slot[k] is the slot where tile k stands (1..16); index 0 is unused.
    // A tile's frame stands at home(slot[k]): the position is never stored apart.
    std::array<int, kTiles + 1> slot{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    int hole = 16;           // the free slot; always slot[empty]
    int empty = kEmptyTile;        // identity of the empty tile
    std::uint64_t moves = 0;       // the move counter, shown as decimal text

    // The four flags that make the game phase.
    bool intro_shown = true;       // the intro frame `introFrame` covers the board
    bool button_shown = false;     // tile clicks are ignored while shown
    bool timer_on = false;         // `completionCheck`, the completion check
    bool counter_shown = false;    // `moveCounter`; moves are counted only while shown

    Point position(int tile) const { return home(slot[tile]); }
};

enum class Phase { intro, ready, shuffling, playing, solved };
// The phase that the flags give. Shuffling shows only while a Shuffle is
// run in slices: the button is hidden and completionCheck is not on yet.
Phase phase(const Board& b);

// The click rule for tile k (1..16), for a player's click and for each draw of
// the shuffle alike. Returns true when the tile moved.
bool click(Board& b, int k);

// The tile standing in slot s (1..16).
int tile_in(const Board& b, int slot);

// An arrow key: the direction in which a tile slides into the hole.
enum class Slide { left, right, up, down };

// The tile that slides into the hole in direction d: left takes the tile
// right of the hole, up the one below it, right the one left of it, down the
// one above it. 0 when the hole lies on that side's edge: no tile comes in
// from beyond the board, nor from the end of the next row.
int tile_sliding(const Board& b, Slide d);

// Swaps tile `tile` (standing in slot `slot`) with the empty tile and
// counts the move while the counter is shown. Only `click` calls it, and only
// for a tile beside the free slot.
void swap_with_hole(Board& b, int tile, int slot);

// Lays the board out solved: every tile home, every slot its identity, free slot 16.
void lay_out_solved(Board& b);

// The board part of setting up a new game: the phase becomes ready.
void new_game(Board& b);

// The shuffle factor as the settings give it: decimal text with a period,
// whatever the locale. Text that is not a finite number gives the default 1.
double parse_factor(std::string_view text);

// Number of draws that factor f makes: the draw counter runs 1, 2, ... while it
// does not exceed f * 200, so floor(f * 200) draws, none when that is below 1.
std::uint64_t draw_count(double factor);

// The tile identity (1..16) that a number r in [0, 1) draws.
inline int drawn_tile(double r) { return static_cast<int>(r * 16.0) + 1; }

// A shuffle that can be run a slice at a time, so that a huge factor never
// holds up its caller. The slices make the draws of shuffle in the same
// order, so however the draws are cut up, the same source gives the same board.
struct Shuffle {
    std::uint64_t total = 0;  // draw_count(factor)
    std::uint64_t made = 0;   // draws made so far, 0 <= made <= total

    bool done() const { return made == total; }

    // Makes the next draws, at most max of them: each a simulated click on
    // the tile drawn from next() (a number in [0, 1)).
    template <class Next>
    void run(Board& b, std::uint64_t max, Next&& next) {
        const std::uint64_t end = total - made > max ? made + max : total;
        // A local counter: next() may touch any memory, so a member would be
        // written back on every draw.
        for (std::uint64_t i = made; i < end; ++i) click(b, drawn_tile(next()));
        made = end;
    }
};

// The shuffle's first step: hides the button, which lets the draws' clicks
// through, and counts the draws that factor makes.
Shuffle start_shuffle(Board& b, double factor);

// The shuffle's last step, once every draw is made: completionCheck on, counter shown
// at 0. The game is playing.
void finish_shuffle(Board& b);

// The whole shuffle in one go: hides the button, makes draw_count(factor)
// simulated clicks, each on the tile drawn from next() (a number in [0, 1)),
// then starts the game. The caller shows and hides the curtain around it.
template <class Next>
void shuffle(Board& b, double factor, Next&& next) {
    Shuffle s = start_shuffle(b, factor);
    s.run(b, s.total, next);
    finish_shuffle(b);
}

// True when every tile frame stands on its home position (all 32 coordinates).
bool solved(const Board& b);

// One tick of completionCheck. Returns true when the completion must be announced now;
// the caller shows the message, then calls finish_completion().
bool completion_due(const Board& b);
void finish_completion(Board& b);

}  // namespace board
