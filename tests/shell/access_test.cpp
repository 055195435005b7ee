// What a screen reader reads and does, through Qt's accessibility interfaces.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include "game.h"

namespace {

using support::Game;
using support::Started;

QAccessibleInterface* face(QObject* o) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
    if (!i) ADD_FAILURE() << "no accessible interface for " << o->objectName().toStdString();
    return i;
}

QString name(QObject* o) { return face(o)->text(QAccessible::Name); }

QStringList actions(QObject* o) {
    QAccessibleActionInterface* a = face(o)->actionInterface();
    return a ? a->actionNames() : QStringList();
}

void do_press(QObject* o) {
    QAccessibleActionInterface* a = face(o)->actionInterface();
    ASSERT_NE(a, nullptr);
    a->doAction(QAccessibleActionInterface::pressAction());
}

struct Access : ::testing::Test {
    Game g{"12632256\r\n0\r\n0\r\n1\r\n1\r\n"};
    Started s;
    QObject* named(const QString& n) const { return s.w.findChild<QObject*>(n); }
    QObject* tile(int k) const { return named(QStringLiteral("pole%1").arg(k)); }
    // What the board last told assistive technology; a change of it is the
    // event that a screen reader speaks (checked over AT-SPI end to end).
    QString told() const { return face(named("board_area"))->text(QAccessible::Description); }
};

TEST_F(Access, EveryControlAPlayerUsesHasACzechName) {
    s.new_game();  // a.png
    EXPECT_EQ(face(tile(7))->role(), QAccessible::Button);
    EXPECT_EQ(name(tile(7)), QStringLiteral("Dílek 7, řádek 2, sloupec 3"));
    EXPECT_EQ(name(tile(13)), QStringLiteral("Dílek 13, řádek 4, sloupec 1"));
    EXPECT_EQ(name(tile(16)), QStringLiteral("Volné pole, řádek 4, sloupec 4"));
    EXPECT_TRUE(actions(tile(16)).isEmpty());
    EXPECT_EQ(name(named("pocet_tahu")), QStringLiteral("Počet tahů: 0"));
    EXPECT_EQ(name(named("Image3")), QStringLiteral("a.png"));
    EXPECT_EQ(face(named("Image5"))->role(), QAccessible::Link);
    EXPECT_TRUE(actions(named("Image5")).contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(name(named("board_area")), QStringLiteral("Hrací plocha"));

    s.w.newgame_Click();
    Form2* c = s.w.chooser();
    EXPECT_TRUE(QTest::qWaitFor([&] { return name(c->findChild<QObject*>("Image1")) == "a.png"; }, 10000));
    EXPECT_EQ(name(c->findChild<QObject*>("Command2")), QStringLiteral("Předchozí obrázek"));
    EXPECT_EQ(name(c->findChild<QObject*>("Command3")), QStringLiteral("Další obrázek"));
    EXPECT_EQ(name(c->findChild<QObject*>("Command1")), QStringLiteral("Ok"));
    do_press(c->findChild<QObject*>("Command3"));  // a button's press clicks it a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return name(c->findChild<QObject*>("Image1")) == "b.png"; }, 2000));
}

TEST_F(Access, APressMovesATileExactlyAsAClickDoes) {
    do_press(tile(15));  // intro: the picture covers the board
    s.new_game();
    do_press(tile(15));  // ready: the shuffle button is shown
    EXPECT_EQ(s.w.game().volne_pole, 16);
    EXPECT_TRUE(told().isEmpty());
    do {
        s.new_game();
        s.w.Command1_Click();
    } while (board::solved(s.w.game()));
    const std::vector<int> clicks = support::solve(s.w.game());
    for (int k : clicks) {
        const int hole = s.w.game().volne_pole;
        do_press(tile(k));
        ASSERT_EQ(s.w.game().slot[k], hole);
        // Each move is told: the tile, where it stands now, and the count.
        ASSERT_EQ(told(), name(tile(k)) + ". " + name(named("pocet_tahu")));
    }
    EXPECT_TRUE(board::solved(s.w.game()));
    const QString last = QStringLiteral("Dílek %1, ").arg(clicks.back());
    EXPECT_TRUE(name(tile(clicks.back())).startsWith(last));
    EXPECT_EQ(name(named("pocet_tahu")), QStringLiteral("Počet tahů: %1").arg(clicks.size()));
    s.w.Timer1_Timer();
    EXPECT_EQ(told(), QStringLiteral("Obrázek je kompletní!"));
    EXPECT_EQ(s.messages.texts, QStringList{QStringLiteral("Obrázek je kompletní!")});
}

// Hidden once the shuffle has run, the shuffle button does nothing, even
// pressed through its accessible action, which clicks a button hidden or not.
TEST_F(Access, AHiddenShuffleButtonIgnoresItsPressAction) {
    do {
        s.new_game();
        s.w.Command1_Click();
    } while (board::solved(s.w.game()));
    const int k = board::tile_sliding(s.w.game(), board::Slide::left);
    do_press(tile(k ? k : board::tile_sliding(s.w.game(), board::Slide::right)));
    const board::Board played = s.w.game();
    ASSERT_EQ(played.moves, 1u);
    ASSERT_FALSE(static_cast<QWidget*>(named("Command1"))->isVisible());
    do_press(named("Command1"));
    QTest::qWait(400);  // a button's press clicks it a moment later
    EXPECT_EQ(s.w.game().moves, 1u);
    EXPECT_EQ(s.w.game().slot, played.slot);
}

TEST_F(Access, TheLinkOpensOnItsPressAction) {
    std::vector<QUrl> opened;
    s.w.set_url_opener([&](const QUrl& u) {
        opened.push_back(u);
        return true;
    });
    do_press(named("Image5"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], Form1::web_address());
}

}  // namespace
