// The game played from the keyboard alone, with real key events sent to the
// widget that has the focus.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include <utility>

#include "tests/support/window_fixtures.h"

namespace shell {
namespace {

using support::PlayFolder;
using support::Started;

const QString kSolved = QStringLiteral("Obrázek je kompletní!");

// A key as the player presses it: to an open menu, else to whatever has the focus.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, Qt::Key(key), mods);
}

struct Keyboard : ::testing::Test {
    PlayFolder g{"12632256\r\n0\r\n0\r\n1\r\n1\r\n"};
    Started s;
    void SetUp() override { ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w)); }
    QWidget* focus() const { return QApplication::focusWidget(); }
    QWidget* named(const char* name) const { return s.w.findChild<QWidget*>(name); }
    // The chooser's Ok; the main window takes the focus back a moment after
    // the chooser has gone, and a busy machine may take a while.
    void new_game() {
        s.new_game();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focus() == named("shuffleButton"); }, 10000)) << "focus on the shuffle button";
    }
};

// The arrow that slides tile k into the hole: the direction it moves in.
Qt::Key arrow_for(const board::Board& b, int k) {
    const int hole = b.hole, at = b.slot[k];
    return at == hole + 1 ? Qt::Key_Left : at == hole - 1 ? Qt::Key_Right : at == hole + 4 ? Qt::Key_Up : Qt::Key_Down;
}

TEST_F(Keyboard, AHiddenShuffleButtonNeverActs) {
    new_game();  // after Ok the shuffle is the next step: the focus is on its button
    press(Qt::Key_Space);
    ASSERT_FALSE(named("shuffleButton")->isVisible());
    press(board::tile_sliding(s.w.game().board(), board::Slide::down) ? Qt::Key_Down : Qt::Key_Up);
    const board::Board played = s.w.game().board();
    ASSERT_EQ(played.moves, 1u);
    for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) press(key);
    EXPECT_EQ(s.w.game().board().slot, played.slot);
    EXPECT_EQ(s.counter(), "1");
    EXPECT_EQ(focus(), named("boardArea"));
}

// After "Ok" the shuffle button has the focus: Return and the keypad's Enter
// press it as Space does, and an arrow, which moves no tile yet, leaves the
// focus on it.
TEST_F(Keyboard, EnterPressesTheFocusedButtonAndArrowsLeaveItsFocus) {
    for (const auto& [key, mods] : {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        new_game();
        if (HasFatalFailure()) return;
        const board::Board ready = s.w.game().board();
        for (int arrow : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) press(arrow);
        EXPECT_EQ(focus(), named("shuffleButton"));
        EXPECT_EQ(s.w.game().board().slot, ready.slot);
        press(key, mods);
        EXPECT_NE(s.w.game().board().phase, board::Phase::ready) << "key " << key;
        EXPECT_FALSE(named("shuffleButton")->isVisible());
    }
}

TEST_F(Keyboard, ArrowsPlayAWholeGame) {
    for (int tries = 0; board::solved(s.w.game().board()); ++tries) {  // a shuffle may lead back home
        ASSERT_LT(tries, 20) << "no shuffle left the board unsolved";
        new_game();
        if (HasFatalFailure()) return;
        press(Qt::Key_Space);
        if (HasFatalFailure()) return;
    }
    const std::vector<int> clicks = support::solve(s.w.game().board());
    for (int k : clicks) {
        const board::Board before = s.w.game().board();
        press(arrow_for(before, k));
        ASSERT_EQ(s.w.game().board().slot[k], before.hole) << "tile " << k;
    }
    EXPECT_TRUE(board::solved(s.w.game().board()));
    EXPECT_EQ(s.counter(), QString::number(clicks.size()));
    s.w.check_completion();
    EXPECT_EQ(s.messages.texts, QStringList{kSolved});
    // Solved: the shuffle button is back and arrows, like clicks, do nothing.
    const board::Board after = s.w.game().board();
    for (int key : {Qt::Key_Right, Qt::Key_Down}) QTest::keyClick(named("boardArea"), Qt::Key(key));
    EXPECT_EQ(s.w.game().board().slot, after.slot);
}

TEST_F(Keyboard, ArrowsDoNothingWhereAClickDoesNothing) {
    ASSERT_EQ(focus(), named("boardArea"));
    const board::Board intro = s.w.game().board();
    for (int key : {Qt::Key_Right, Qt::Key_Down}) press(key);  // the intro picture covers the board
    EXPECT_EQ(s.w.game().board().slot, intro.slot);
    new_game();  // ready: the shuffle button is shown
    for (int key : {Qt::Key_Right, Qt::Key_Down}) QTest::keyClick(named("boardArea"), Qt::Key(key));
    EXPECT_EQ(s.w.game().board().slot, intro.slot);
    EXPECT_EQ(s.w.game().board().hole, 16);
}

TEST_F(Keyboard, MenuByItsAccessKeyAndTheShortcuts) {
    auto* gameMenu = s.w.findChild<QMenu*>("gameMenu");
    ASSERT_NE(gameMenu, nullptr);
    QStringList shown;
    for (QAction* a : gameMenu->actions()) shown << a->text().remove(QLatin1Char('&'));
    EXPECT_EQ(shown, (QStringList{"Nová hra", "O programu", "Konec"}));
    press(Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gameMenu->isVisible(); }, 60000));
    press(Qt::Key_N);  // the item's access key
    ASSERT_TRUE(QTest::qWaitFor([&] { return support::chooser_of(s.w) != nullptr; }, 60000));
    support::chooser_of(s.w)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(support::chooser_of(s.w), nullptr);
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(support::chooser_of(s.w), nullptr);
    ASSERT_TRUE(support::active(support::chooser_of(s.w)));
    press(Qt::Key_Q, Qt::ControlModifier);  // from the chooser too
    EXPECT_FALSE(s.w.isVisible());
}

TEST_F(Keyboard, FocusComesBackToTheMainWindowWhenADialogCloses) {
    s.w.open_about_box();
    ASSERT_TRUE(support::active(support::about_box_of(s.w)));
    press(Qt::Key_Escape);
    EXPECT_TRUE(support::active(&s.w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focus() == named("boardArea"); }, 10000));
    s.w.open_chooser();
    ASSERT_TRUE(support::active(support::chooser_of(s.w)));
    press(Qt::Key_Return);
    EXPECT_TRUE(support::active(&s.w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focus() == named("shuffleButton"); }, 10000));
}

// The chooser's keys, on a list of red, a missing file, green and blue.
struct ChooserKeys : ::testing::Test {
    support::ChooserFolder folder;
    std::unique_ptr<Started> s;
    void SetUp() override {
        s = std::make_unique<Started>();
        s->w.open_chooser();
        ASSERT_TRUE(support::active(support::chooser_of(s->w)));
    }
    QColor preview() const {
        // The picture decodes beside the window; a busy machine may take longer than a step waits.
        EXPECT_TRUE(support::wait_for_picture(*support::chooser_of(s->w)));
        const QImage p = support::preview_picture(*support::chooser_of(s->w));
        return p.isNull() ? QColor() : QColor(p.pixel(p.width() / 2, p.height() / 2));
    }
};

TEST_F(ChooserKeys, ArrowsStepAndEnterStartsTheGame) {
    press(Qt::Key_Left);  // "<" at the first entry stays there
    EXPECT_EQ(preview(), QColor(255, 0, 0));
    for (int i = 0; i < 3; ++i) press(Qt::Key_Right);
    EXPECT_EQ(preview(), QColor(0, 0, 255));
    press(Qt::Key_Left);
    EXPECT_EQ(preview(), QColor(0, 255, 0));
    press(Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->w.game().board().phase != board::Phase::intro; }, 10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(support::chooser_of(s->w), nullptr);
    EXPECT_EQ(s->w.game().board().phase, board::Phase::ready);
    const QImage game = support::board_picture(s->w);
    EXPECT_EQ(QColor(game.pixel(5, 5)), QColor(0, 255, 0));
}

TEST_F(ChooserKeys, EscThenCtrlNAtOnceOpensTheChooserAgain) {
    press(Qt::Key_Escape);
    s->w.open_chooser();  // Ctrl+N handled before the closed chooser is discarded
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(support::chooser_of(s->w), nullptr);
    EXPECT_TRUE(support::chooser_of(s->w)->isVisible());
}

TEST_F(ChooserKeys, EscClosesTheChooserAndChangesNothing) {
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(support::chooser_of(s->w), nullptr);
    EXPECT_EQ(s->w.game().board().phase, board::Phase::intro);  // no new game
    EXPECT_TRUE(s->messages.texts.isEmpty());
    s->w.open_chooser();
    ASSERT_TRUE(support::active(support::chooser_of(s->w)));
    EXPECT_EQ(preview(), QColor(0, 255, 0));  // the entry as the player left it
}

}  // namespace
}  // namespace shell
