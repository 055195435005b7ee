// What assistive technology hears of the board, decided without a widget:
// each move focuses the cell its tile entered with the count, a move made
// without the focus is told as the focus comes in, tiles laid anew drop it,
// and a place read while the board was covered is told once it shows.
#include <gtest/gtest.h>

#include "board/board.h"
#include "shell/board_speech.h"
#include "tests/support/qstring_print.h"

namespace shell {

// How a failing check prints what was heard.
void PrintTo(const BoardSpeech::Event& e, std::ostream* os);
void PrintTo(const BoardSpeech::Event& e, std::ostream* os) {
    static const char* kinds[] = {"renamed", "described", "focused", "announced"};
    *os << kinds[e.kind] << " " << e.cell;
    if (!e.text.isEmpty()) *os << " " << e.text.toStdString();
}

namespace {

using Event = BoardSpeech::Event;
using Events = BoardSpeech::Events;

// A game being played, every tile home but for the moves the test makes,
// and its speech with the names of the solved board already told.
struct Speech : ::testing::Test {
    board::Board game;
    BoardSpeech speech{game};
    void SetUp() override {
        board::new_game(game);
        game.phase = board::Phase::playing;
        speech.settle(false);
    }
    // The player moves tile k; returns the cell it entered (0..15).
    int move(int k) {
        EXPECT_NE(board::play(game, k), board::Move::ignored);
        return game.slot[std::size_t(k)] - 1;
    }
};

TEST_F(Speech, AMoveFocusesTheCellItsTileEnteredWithTheCount) {
    const int cell = move(15);  // into the corner, cell 15; cell 14 now holds the hole
    EXPECT_TRUE(speech.drawn(true, true));
    EXPECT_EQ(speech.moved(cell, 1, true), (Events{{Event::renamed, 14, {}},
                                                   {Event::renamed, 15, {}},
                                                   {Event::described, 15, {}},
                                                   {Event::focused, 15, {}}}));
    EXPECT_EQ(speech.cell_name(15), QStringLiteral("Dílek 15, řádek 4, sloupec 4"));
    EXPECT_EQ(speech.cell_name(14), QStringLiteral("Volné pole, řádek 4, sloupec 3"));
    EXPECT_EQ(speech.focused_cell(true), 15);
    EXPECT_EQ(speech.news_of(15), QStringLiteral("Počet tahů: 1"));
    // The move's own drawing leaves nothing for later.
    EXPECT_TRUE(speech.settle(true).empty());
    EXPECT_EQ(speech.focused_cell(true), 15);

    // The same tile back: another cell gets the focus, and the one left
    // loses its news once the focus has moved on.
    const int back = move(15);
    speech.drawn(true, true);
    EXPECT_EQ(speech.moved(back, 2, true), (Events{{Event::renamed, 14, {}},
                                                   {Event::renamed, 15, {}},
                                                   {Event::described, 14, {}},
                                                   {Event::focused, 14, {}},
                                                   {Event::described, 15, {}}}));
    EXPECT_EQ(speech.news_of(14), QStringLiteral("Počet tahů: 2"));
    EXPECT_TRUE(speech.news_of(15).isEmpty());
}

TEST_F(Speech, AMoveWithoutTheFocusIsToldAsTheFocusComesIn) {
    const int cell = move(12);
    speech.drawn(true, false);
    const Events heard = speech.moved(cell, 1, false);
    for (const Event& e : heard) EXPECT_EQ(e.kind, Event::renamed) << "told without the focus";
    EXPECT_EQ(speech.focused_cell(false), -1);
    EXPECT_EQ(speech.focus_in(false), (Events{{Event::described, -1, {}}}));
    EXPECT_EQ(speech.settle(true), (Events{{Event::described, cell, {}}, {Event::focused, cell, {}}}));
    EXPECT_EQ(speech.focused_cell(true), cell);
}

TEST_F(Speech, TilesLaidAnewDropTheMoveNotYetTold) {
    const int cell = move(12);
    speech.drawn(true, false);
    speech.moved(cell, 1, false);
    board::new_game(game);  // a new game lays every tile home
    EXPECT_TRUE(speech.drawn(true, false));
    speech.focus_in(false);
    const Events heard = speech.settle(true);
    for (const Event& e : heard) EXPECT_EQ(e.kind, Event::renamed);
    EXPECT_EQ(speech.focused_cell(true), -1);
    EXPECT_TRUE(speech.news_of(cell).isEmpty());
}

TEST_F(Speech, APlaceReadWhileCoveredIsAnnouncedOnceTheBoardShows) {
    board::new_game(game);
    board::start_shuffle(game, 1);  // the curtain is down
    EXPECT_TRUE(speech.hole_place().isEmpty());
    speech.focus_in(false);
    EXPECT_TRUE(speech.settle(true).empty());
    board::finish_shuffle(game);  // no draw made: the hole stays in the corner
    speech.drawn(false, true);
    EXPECT_EQ(speech.settle(true), (Events{{Event::announced, -1, QStringLiteral("Volné pole, řádek 4, sloupec 4")}}));
    EXPECT_TRUE(speech.settle(true).empty()) << "told once";
}

TEST_F(Speech, TheFocusComingBackWithItsWindowIsToldOnceMore) {
    EXPECT_EQ(speech.focus_in(true), (Events{{Event::described, -1, {}}}));
    EXPECT_EQ(speech.settle(true), (Events{{Event::focused, -1, {}}}));
    speech.focus_in(false);
    EXPECT_TRUE(speech.settle(true).empty());
}

}  // namespace
}  // namespace shell
