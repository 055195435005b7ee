#include "board.h"

#include <cassert>
#include <charconv>
#include <limits>

namespace board {

Phase phase(const Board& b) {
    if (b.intro_shown) return Phase::intro;
    if (b.timer_on) return Phase::playing;
    if (b.button_shown) return b.counter_shown ? Phase::solved : Phase::ready;
    return Phase::shuffling;  // between start_shuffle and finish_shuffle
}

void swap_with_hole(Board& b, int tile, int slot) {
    if (b.counter_shown) ++b.moves;
    const int target = b.hole;  // the slot the tile moves into
    b.hole = slot;
    b.slot[tile] = target;
    b.slot[b.empty] = slot;
}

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
// on the outcome is mispredicted; so the rule is written as arithmetic. It is
// exactly the guards (button shown, empty tile), the neighbour test, and then
// swap_with_hole's effect.
bool click(Board& b, int k) {
    assert(k >= 1 && k <= kTiles);
    const int s = b.slot[k];
    const int f = b.hole;
    const bool moved = !b.button_shown & (k != b.empty) & bool((kBeside[s] >> f) & 1u);
    if (moved) swap_with_hole(b, k, s);
    return moved;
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

void lay_out_solved(Board& b) {
    for (int k = 1; k <= kTiles; ++k) b.slot[k] = k;
    b.hole = 16;
}

void new_game(Board& b) {
    b.button_shown = true;
    b.intro_shown = false;
    b.timer_on = false;
    b.counter_shown = false;
    b.moves = 0;
    lay_out_solved(b);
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
    b.button_shown = false;  // before any draw: the click rule ignores all while it shows
    return Shuffle{draw_count(factor), 0};
}

void finish_shuffle(Board& b) {
    b.timer_on = true;
    b.counter_shown = true;
    b.moves = 0;
}

bool solved(const Board& b) {
    for (int k = 1; k <= kTiles; ++k)
        if (b.position(k) != home(k)) return false;
    return true;
}

bool completion_due(const Board& b) { return b.timer_on && solved(b); }

void finish_completion(Board& b) {
    b.timer_on = false;
    b.button_shown = true;
}

}  // namespace board
