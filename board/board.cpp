#include "board/board.h"

#include <cassert>
#include <charconv>
#include <limits>

namespace board {

namespace {

// Bit f of kBeside[s] is set when slot f lies directly left of, right of,
// above or below slot s. Slots at a row's end are not beside the next row's
// first slot (4 and 5, 8 and 9, 12 and 13).
constexpr std::array<std::uint32_t, kTiles + 1> kBeside = [] {
    std::array<std::uint32_t, kTiles + 1> m{};
    for (int s = 1; s <= kTiles; ++s) {
        const int c = (s - 1) % 4, r = (s - 1) / 4;
        if (c < 3) m[s] |= 1u << (s + 1);
        if (c > 0) m[s] |= 1u << (s - 1);
        if (r < 3) m[s] |= 1u << (s + 4);
        if (r > 0) m[s] |= 1u << (s - 4);
    }
    return m;
}();

}  // namespace

// The shuffle calls this millions of times with random tiles, where any branch
// on the outcome is mispredicted; so the test is written as arithmetic.
bool slide(Board& b, int k) {
    assert(k >= 1 && k <= kTiles);
    const int s = b.slot[k];
    const int f = b.hole;
    const bool moved = (k != kEmptyTile) & bool((kBeside[s] >> f) & 1u);
    if (moved) {
        b.slot[k] = f;
        b.slot[kEmptyTile] = s;
        b.hole = s;
    }
    return moved;
}

Move play(Board& b, int k) {
    if (b.phase != Phase::playing || !slide(b, k)) return Move::ignored;
    ++b.moves;
    return solved(b) ? Move::solved : Move::moved;
}

int tile_in(const Board& b, int slot) {
    for (int k = 1; k <= kTiles; ++k)
        if (b.slot[k] == slot) return k;
    assert(false && "every slot holds a tile");
    return 0;
}

int tile_sliding(const Board& b, Slide d) {
    const int f = b.hole;
    const int c = (f - 1) % 4, r = (f - 1) / 4;
    switch (d) {
    case Slide::left: return c < 3 ? tile_in(b, f + 1) : 0;
    case Slide::right: return c > 0 ? tile_in(b, f - 1) : 0;
    case Slide::up: return r < 3 ? tile_in(b, f + 4) : 0;
    case Slide::down: return r > 0 ? tile_in(b, f - 4) : 0;
    }
    return 0;
}

void new_game(Board& b) {
    for (int k = 1; k <= kTiles; ++k) b.slot[k] = k;
    b.hole = 16;
    b.moves = 0;
    b.phase = Phase::ready;
}

double parse_factor(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return 1.0;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (text.front() == '+') {
        text.remove_prefix(1);  // one sign at most: "+-2" is no number
        if (text.empty() || text.front() == '-') return 1.0;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return 1.0;
    return value;
}

std::uint64_t draw_count(double factor) {
    const double n = factor * 200.0;
    if (!(n >= 1.0)) return 0;  // below 1, or not a number
    constexpr double cap = 9.0e18;  // more draws than any run could make
    return n >= cap ? static_cast<std::uint64_t>(cap) : static_cast<std::uint64_t>(n);
}

Shuffle start_shuffle(Board& b, double factor) {
    assert(can_shuffle(b));
    b.phase = Phase::shuffling;
    return Shuffle{draw_count(factor), 0};
}

void finish_shuffle(Board& b) {
    assert(b.phase == Phase::shuffling);
    b.phase = Phase::playing;
    b.moves = 0;
}

bool solved(const Board& b) {
    for (int k = 1; k <= kTiles; ++k)
        if (b.slot[k] != k) return false;
    return true;
}

bool completion_due(const Board& b) { return b.phase == Phase::playing && solved(b); }

void complete(Board& b) {
    assert(completion_due(b));
    b.phase = Phase::solved;
}

}  // namespace board
