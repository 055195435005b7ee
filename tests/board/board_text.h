// Boards written as text, so that a test case is one readable line and a
// failure shows the whole board. Four rows of four tiles, rows split by '/',
// the hole (tile 16) written '.':
//   "1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 ."
#pragma once

#include "board/board.h"
#include "tests/support/uniform.h"

#include <string>
#include <string_view>

namespace board_text {

// A board in the phase playing, at 0 moves, with the tiles where `rows`
// puts them.
board::Board playing(std::string_view rows);

// The tile layout in the form `playing` reads; a slot that holds no tile or
// more than one shows '?'.
std::string rows(const board::Board& b);

// Layout, hole, count and phase: two boards that print the same are the same board.
std::string state(const board::Board& b);

// The tile standing in slot s (1..16), or 0 when there is none.
int tile_at(const board::Board& b, int s);

// A playing board, solved but for the hole and tile f, which change places
// (the hole in slot f, tile f in slot 16). Any tile can then be reached in any
// slot s != f as tile_at(b, s).
board::Board hole_at(int f);

// True when slots a and b are side by side or one above the other on the
// 4 x 4 grid, worked out from rows and columns.
bool grid_neighbours(int a, int b);

// True when the layout can be brought back to the solved one by moves: the
// inversions among tiles 1..15 in reading order, plus the hole's row counted
// from the bottom (1..4), make an odd number.
bool solvable(const board::Board& b);

// A fast uniform source in [0, 1) from a fixed seed, as the shuffle takes it.
using Uniform = support::Uniform;

// The number in [0, 1) that draws tile k (1..16): the middle of its sixteenth.
constexpr double draw_of(int k) { return (k - 1 + 0.5) / 16.0; }

}  // namespace board_text
