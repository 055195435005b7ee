// What a screen reader reads and does, through Qt's accessibility interfaces.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include "window_fixtures.h"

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
    QObject* tile(int k) const { return named(QStringLiteral("tileFrame%1").arg(k)); }
    // What the board last told assistive technology; a change of it is the
    // event that a screen reader speaks (checked over AT-SPI end to end).
    QString told() const { return face(named("boardArea"))->text(QAccessible::Description); }
};

TEST_F(Access, EveryControlAPlayerUsesHasACzechName) {
    s.new_game();  // a.png
    EXPECT_EQ(face(tile(7))->role(), QAccessible::Button);
    EXPECT_EQ(name(tile(7)), QStringLiteral("Dílek 7, řádek 2, sloupec 3"));
    EXPECT_EQ(name(tile(13)), QStringLiteral("Dílek 13, řádek 4, sloupec 1"));
    EXPECT_EQ(name(tile(16)), QStringLiteral("Volné pole, řádek 4, sloupec 4"));
    EXPECT_TRUE(actions(tile(16)).isEmpty());
    EXPECT_EQ(name(named("moveCounter")), QStringLiteral("Počet tahů: 0"));
    EXPECT_EQ(name(named("preview")), QStringLiteral("a.png"));
    EXPECT_EQ(face(named("webLink"))->role(), QAccessible::Link);
    EXPECT_TRUE(actions(named("webLink")).contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(name(named("boardArea")), QStringLiteral("Hrací plocha"));

    s.w.open_chooser();
    PictureChooser* c = s.w.chooser();
    EXPECT_TRUE(QTest::qWaitFor([&] { return name(c->findChild<QObject*>("preview")) == "a.png"; }, 10000));
    EXPECT_EQ(name(c->findChild<QObject*>("previousButton")), QStringLiteral("Předchozí obrázek"));
    EXPECT_EQ(name(c->findChild<QObject*>("nextButton")), QStringLiteral("Další obrázek"));
    EXPECT_EQ(name(c->findChild<QObject*>("okButton")), QStringLiteral("Ok"));
    do_press(c->findChild<QObject*>("nextButton"));  // a button's press clicks it a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return name(c->findChild<QObject*>("preview")) == "b.png"; }, 2000));
}

TEST_F(Access, APressMovesATileExactlyAsAClickDoes) {
    do_press(tile(15));  // intro: the picture covers the board
    s.new_game();
    do_press(tile(15));  // ready: the shuffle button is shown
    EXPECT_EQ(s.w.game().hole, 16);
    EXPECT_TRUE(told().isEmpty());
    do {
        s.new_game();
        s.w.shuffle_clicked();
    } while (board::solved(s.w.game()));
    const std::vector<int> clicks = support::solve(s.w.game());
    for (int k : clicks) {
        const int hole = s.w.game().hole;
        do_press(tile(k));
        ASSERT_EQ(s.w.game().slot[k], hole);
        // Each move is told: the tile, where it stands now, and the count.
        ASSERT_EQ(told(), name(tile(k)) + ". " + name(named("moveCounter")));
    }
    EXPECT_TRUE(board::solved(s.w.game()));
    const QString last = QStringLiteral("Dílek %1, ").arg(clicks.back());
    EXPECT_TRUE(name(tile(clicks.back())).startsWith(last));
    EXPECT_EQ(name(named("moveCounter")), QStringLiteral("Počet tahů: %1").arg(clicks.size()));
    s.w.check_completion();
    EXPECT_EQ(told(), QStringLiteral("Obrázek je kompletní!"));
    EXPECT_EQ(s.messages.texts, QStringList{QStringLiteral("Obrázek je kompletní!")});
}

// Hidden once the shuffle has run, the shuffle button does nothing, even
// pressed through its accessible action, which clicks a button hidden or not.
TEST_F(Access, AHiddenShuffleButtonIgnoresItsPressAction) {
    do {
        s.new_game();
        s.w.shuffle_clicked();
    } while (board::solved(s.w.game()));
    const int k = board::tile_sliding(s.w.game(), board::Slide::left);
    do_press(tile(k ? k : board::tile_sliding(s.w.game(), board::Slide::right)));
    const board::Board played = s.w.game();
    ASSERT_EQ(played.moves, 1u);
    ASSERT_FALSE(static_cast<QWidget*>(named("shuffleButton"))->isVisible());
    do_press(named("shuffleButton"));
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
    do_press(named("webLink"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], MainWindow::web_address());
}

}  // namespace
