// The asserts that guard the board's own invariants are live where the tests
// run: a tile number outside 1..16, or a layout in which some slot holds no
// tile, stops the program at once instead of reading past the board.
#include "board/board.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct WrongCall {
    const char* what;
    std::function<void()> call;
};

TEST(BoardAssertions, StopACallThatBreaksAnInvariant) {
#ifdef NDEBUG
    FAIL() << "the tests are built with NDEBUG: configure them with VAVEDODOV_ASSERTS=ON";
#else
    const WrongCall cases[] = {
        {"slide of tile 0", [] { board::Board b; board::slide(b, 0); }},
        {"slide of tile 17", [] { board::Board b; board::slide(b, 17); }},
        {"shuffle before a new game", [] { board::Board b; board::start_shuffle(b, 1.0); }},
        {"completion of a game not solved",
         [] {
             board::Board b;
             board::new_game(b);
             board::complete(b);
         }},
        {"tile looked up in a slot no tile holds",
         [] {
             board::Board b;
             b.slot[15] = 16;  // tiles 15 and 16 both in slot 16: slot 15 is empty
             board::tile_in(b, 15);
         }},
    };
    for (const WrongCall& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.call(), "Assertion");
    }
#endif
}

}  // namespace
