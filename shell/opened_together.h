// The pictures of one selection that a file manager opens with the game.
// Explorer starts the game once for each photo of a selection, all at once;
// the first of those starts to run becomes the game, and the others hand it
// their photos (see picture_handoff.h). Which start gets there first is the
// system's race, so each tells when it was made, and the game lists the
// photos in the order of their starts, which is the selection's order.
#pragma once

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace shell {

class OpenedTogether {
public:
    // The game's own start, made at order, with the pictures it was given.
    OpenedTogether(std::int64_t order, std::vector<QString> pictures);

    // Adds the pictures of another start made at order and gives all the
    // pictures so far in the order of their starts; starts made at the same
    // moment keep the order they arrived in.
    std::vector<QString> add(std::int64_t order, std::vector<QString> pictures);

private:
    std::vector<std::pair<std::int64_t, std::vector<QString>>> starts_;  // by order
};

}  // namespace shell
