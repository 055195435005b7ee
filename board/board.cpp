#include "board.h"

#include <charconv>
#include <limits>

namespace board {

Phase phase(const Board& b) {
    if (b.intro_shown) return Phase::intro;
    if (b.timer_on) return Phase::playing;
    if (b.button_shown) return b.counter_shown ? Phase::solved : Phase::ready;
    return Phase::playing;  // unreachable between whole steps
}

void prohodit(Board& b, int cislo, int cislo2) {
    if (b.counter_shown) ++b.moves;
    const int target = b.volne_pole;  // the slot the tile moves into
    b.volne_pole = cislo2;
    b.slot[cislo] = target;
    b.slot[b.empty] = cislo2;
}

bool click(Board& b, int k) {
    if (b.button_shown || k == b.empty) return false;
    const int s = b.slot[k];
    const int f = b.volne_pole;
    // A slot at a row's end is not beside the next row's first slot.
    const bool right = s % 4 != 0 && f == s + 1;
    const bool left = s % 4 != 1 && f == s - 1;
    const bool below = f == s + 4;
    const bool above = f == s - 4;
    if (!(right || left || below || above)) return false;
    prohodit(b, k, s);
    return true;
}

void slozeni_obrazku(Board& b) {
    for (int k = 1; k <= kTiles; ++k) b.slot[k] = k;
    b.volne_pole = 16;
}

void new_game(Board& b) {
    b.button_shown = true;
    b.intro_shown = false;
    b.timer_on = false;
    b.counter_shown = false;
    b.moves = 0;
    slozeni_obrazku(b);
}

double parse_factor(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return 1.0;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if (text.front() == '+') text.remove_prefix(1);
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
