/*
 * Converts between boards and one-line texts, and checks layouts independently of the move rule. A
 * board stores the slot of each tile, while text lists the tile of each slot, so reading inverts
 * that mapping and writing goes back through tile_at, which solvable also uses.
 */
#include "tests/board/board_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace board_text {

board::Board playing(std::string_view text) {
    board::Board b;
    b.phase = board::Phase::playing;
    std::istringstream in{std::string(text)};
    std::vector<int> tiles;
    for (std::string word; in >> word;) {
        if (word == "/") continue;
        tiles.push_back(word == "." ? board::kEmptyTile : std::stoi(word));
    }
    std::vector<bool> seen(board::kTiles + 1, false);
    bool ok = tiles.size() == board::kTiles;
    for (int k : tiles) {
        // Once ok is false the && stops before seen[k], so an out-of-range number never indexes
        // the vector.
        ok = ok && k >= 1 && k <= board::kTiles && !seen[k];
        if (ok) seen[k] = true;
    }
    if (!ok) {
        ADD_FAILURE() << "not a board: " << text;
        // The failure is not fatal: the caller goes on with the default layout in the phase
        // playing.
        return b;
    }
    for (int s = 1; s <= board::kTiles; ++s) b.slot[tiles[s - 1]] = s;
    b.hole = b.slot[board::kEmptyTile];
    return b;
}

int tile_at(const board::Board& b, int s) {
    int found = 0;
    for (int k = 1; k <= board::kTiles; ++k) {
        if (b.slot[k] != s) continue;
        if (found != 0) return 0;
        found = k;
    }
    return found;
}

std::string rows(const board::Board& b) {
    std::string out;
    for (int s = 1; s <= board::kTiles; ++s) {
        const int k = tile_at(b, s);
        out += k == 0 ? "?" : k == board::kEmptyTile ? "." : std::to_string(k);
        if (s == board::kTiles) break;
        out += s % 4 == 0 ? " / " : " ";
    }
    return out;
}

std::string state(const board::Board& b) {
    std::ostringstream out;
    static constexpr const char* names[] = {"intro", "ready", "shuffling", "playing", "solved"};
    // The phase's number indexes names, so their order must follow board::Phase.
    out << rows(b) << " | hole " << b.hole << " | moves " << b.moves << " | " << names[int(b.phase)];
    return out.str();
}

board::Board hole_at(int f) {
    board::Board b = playing("1 2 3 4 / 5 6 7 8 / 9 10 11 12 / 13 14 15 .");
    if (f == board::kEmptyTile) return b;
    b.slot[f] = board::kEmptyTile;
    b.slot[board::kEmptyTile] = f;
    b.hole = f;
    return b;
}

bool grid_neighbours(int a, int b) {
    const int dr = (a - 1) / 4 - (b - 1) / 4;
    const int dc = (a - 1) % 4 - (b - 1) % 4;
    // Squared distance 1 means one step along one axis; slots 4 and 5 give 1 + 9 = 10, so a row's
    // end does not touch the next row's start.
    return dr * dr + dc * dc == 1;
}

bool solvable(const board::Board& b) {
    std::vector<int> order;  // tiles 1..15 in reading order
    int hole_row = 0;        // 0..3 from the top
    for (int s = 1; s <= board::kTiles; ++s) {
        const int k = tile_at(b, s);
        if (k == board::kEmptyTile)
            hole_row = (s - 1) / 4;
        else
            order.push_back(k);
    }
    int inversions = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = i + 1; j < order.size(); ++j) inversions += order[i] > order[j];
    // Solved: 0 inversions + 1 is odd. With tile 12 in slot 16 and the hole in slot 12: 3 + 2 = 5,
    // odd too.
    return (inversions + (4 - hole_row)) % 2 == 1;
}

}  // namespace board_text
