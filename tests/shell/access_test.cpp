// What a screen reader reads and does, through Qt's accessibility interfaces.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/accessibility.h"
#include "shell/announcer.h"
#include "tests/support/window_fixtures.h"

namespace shell {
namespace {

using support::PlayFolder;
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

// Where slot s (1..16) lies, as the names read it.
QString place_of(int slot) {
    return QStringLiteral("řádek %1, sloupec %2").arg((slot - 1) / 4 + 1).arg((slot - 1) % 4 + 1);
}

// The arrow that slides tile k into the hole.
Qt::Key arrow_for(const board::Board& b, int k) {
    const int hole = b.hole, at = b.slot[k];
    return at == hole + 1 ? Qt::Key_Left : at == hole - 1 ? Qt::Key_Right : at == hole + 4 ? Qt::Key_Up : Qt::Key_Down;
}

QStringList child_names(QAccessibleInterface* i) {
    QStringList names;
    for (int c = 0; c < i->childCount(); ++c) names << i->child(c)->text(QAccessible::Name);
    return names;
}

struct Access : ::testing::Test {
    PlayFolder g{"12632256\r\n0\r\n0\r\n1\r\n1\r\n"};
    Started s;
    QObject* named(const QString& n) const { return s.w.findChild<QObject*>(n); }
    // The name that tile k (1..16) is read by where it stands now.
    QString tile_name(int k) const {
        return shell::BoardSpeech::tile_name(k, s.w.game().board().slot[std::size_t(k)]);
    }
    QWidget* board_area() const { return s.w.findChild<QWidget*>("boardArea"); }
    QAccessibleInterface* board() const { return face(named("boardArea")); }
    // The cell of slot 1..16.
    QAccessibleInterface* cell(int slot) const { return board()->child(slot - 1); }
    void do_press_cell(int slot) const {
        QAccessibleActionInterface* a = cell(slot)->actionInterface();
        ASSERT_NE(a, nullptr);
        a->doAction(QAccessibleActionInterface::pressAction());
    }
    // A new game shuffled away from home, the board with the keyboard focus.
    void play() {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
        do {
            s.new_game();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == named("shuffleButton"); }, 10000));
            s.w.shuffle_clicked();
        } while (board::solved(s.w.game().board()));
        ASSERT_TRUE(board_area()->hasFocus());
        QCoreApplication::processEvents();  // what the focus coming in tells, from the event loop
    }
};

TEST_F(Access, EveryControlAPlayerUsesHasACzechName) {
    s.new_game();  // a.png, every tile home
    EXPECT_EQ(cell(7)->text(QAccessible::Name), QStringLiteral("Dílek 7, řádek 2, sloupec 3"));
    EXPECT_EQ(cell(13)->text(QAccessible::Name), QStringLiteral("Dílek 13, řádek 4, sloupec 1"));
    EXPECT_EQ(cell(16)->text(QAccessible::Name), QStringLiteral("Volné pole, řádek 4, sloupec 4"));
    EXPECT_EQ(name(named("moveCounter")), QStringLiteral("Počet tahů: 0"));
    EXPECT_EQ(name(named("preview")), QStringLiteral("a.png"));
    EXPECT_EQ(face(named("webLink"))->role(), QAccessible::Link);
    EXPECT_TRUE(actions(named("webLink")).contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(name(named("boardArea")), QStringLiteral("Hrací plocha"));

    s.w.open_chooser();
    PictureChooser* c = support::chooser_of(s.w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return name(c->findChild<QObject*>("preview")) == "a.png"; }, 10000));
    EXPECT_EQ(name(c->findChild<QObject*>("previousButton")), QStringLiteral("Předchozí obrázek"));
    EXPECT_EQ(name(c->findChild<QObject*>("nextButton")), QStringLiteral("Další obrázek"));
    EXPECT_EQ(name(c->findChild<QObject*>("okButton")), QStringLiteral("Ok"));
    do_press(c->findChild<QObject*>("nextButton"));  // a button's press clicks it a moment later
    EXPECT_TRUE(QTest::qWaitFor([&] { return name(c->findChild<QObject*>("preview")) == "b.png"; }, 10000));
}

// The board holds its sixteen cells in reading order, each read as the tile
// standing in it, and nothing else.
TEST_F(Access, TheBoardIsAGridOfCellsReadAsTheTilesInThem) {
    play();
    if (HasFatalFailure()) return;
    const board::Board& b = s.w.game().board();
    ASSERT_EQ(board()->childCount(), 16);
    for (int k = 1; k <= 16; ++k) {
        const int slot = b.slot[k];
        QAccessibleInterface* c = cell(slot);
        ASSERT_NE(c, nullptr) << "slot " << slot;
        EXPECT_EQ(c->role(), QAccessible::Cell) << "slot " << slot;
        EXPECT_EQ(c->text(QAccessible::Name), tile_name(k)) << "slot " << slot;
        EXPECT_EQ(c->parent(), board()) << "slot " << slot;
        EXPECT_EQ(board()->indexOfChild(c), slot - 1);
        EXPECT_EQ(board()->childAt(c->rect().center().x(), c->rect().center().y()), c) << "slot " << slot;
        EXPECT_TRUE(c->state().focusable);
        EXPECT_FALSE(c->state().invisible);
        // Only a tile's cell is pressed; the hole has nothing to press.
        QAccessibleActionInterface* a = c->actionInterface();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->actionNames().isEmpty(), k == 16) << "slot " << slot;
    }
    EXPECT_TRUE(board_area()->findChildren<QWidget*>().isEmpty()) << "the board paints its tiles itself";
    QAccessibleInterface* client = face(named("client"));
    EXPECT_EQ(client->indexOfChild(board()), child_names(client).indexOf("Hrací plocha"));
}

// The focus coming in reads the board and the hole's place; each move then
// shows focused the cell its tile entered, read with the count. (That the
// focus event reaches a screen reader is checked end to end, with Orca.)
TEST_F(Access, EachMoveFocusesTheCellItsTileEnteredWithTheCount) {
    play();
    if (HasFatalFailure()) return;
    EXPECT_EQ(board()->text(QAccessible::Description), QStringLiteral("Volné pole, ") + place_of(s.w.game().board().hole));
    EXPECT_EQ(board()->focusChild(), nullptr);
    // A tile moved and moved back, then the way home: the same tile twice in
    // a row still shows a change of focus.
    const board::Board& b = s.w.game().board();
    const int first = board::tile_sliding(b, board::Slide::left) ? board::tile_sliding(b, board::Slide::left)
                                                                 : board::tile_sliding(b, board::Slide::right);
    std::vector<int> clicks{first, first};
    for (int k : support::solve(b)) clicks.push_back(k);  // a move and its undoing leave the board as it is
    QAccessibleInterface* last = nullptr;
    for (std::size_t n = 0; n < clicks.size(); ++n) {
        const int k = clicks[n];
        const int hole = s.w.game().board().hole;
        s.click_tile(k);
        ASSERT_EQ(s.w.game().board().slot[k], hole) << "tile " << k;
        QAccessibleInterface* focused = board()->focusChild();
        ASSERT_EQ(focused, cell(hole)) << "move " << n + 1;
        EXPECT_NE(focused, last) << "the same cell twice in a row is not heard";
        last = focused;
        EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("Dílek %1, ").arg(k) + place_of(hole));
        EXPECT_EQ(focused->text(QAccessible::Description), QStringLiteral("Počet tahů: %1").arg(n + 1));
        for (int slot = 1; slot <= 16; ++slot) {
            EXPECT_EQ(cell(slot)->state().focused, slot == hole) << "slot " << slot;
            if (slot != hole) {
                EXPECT_TRUE(cell(slot)->text(QAccessible::Description).isEmpty()) << "slot " << slot;
            }
        }
    }
    EXPECT_TRUE(board::solved(s.w.game().board()));
    // A key that moves nothing changes nothing: the hole is in the corner.
    for (int key : {Qt::Key_Left, Qt::Key_Up}) QTest::keyClick(board_area(), Qt::Key(key));
    EXPECT_EQ(board()->focusChild(), last);
    // The focus going out and coming back shows the board and where the hole is.
    s.w.findChild<QWidget*>("webLink")->setFocus();
    EXPECT_EQ(board()->focusChild(), nullptr);
    for (int slot = 1; slot <= 16; ++slot) EXPECT_FALSE(cell(slot)->state().focused) << "slot " << slot;
    board_area()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(board()->focusChild(), nullptr);
    EXPECT_EQ(board()->text(QAccessible::Description), QStringLiteral("Volné pole, řádek 4, sloupec 4"));
}

// What the board reads as at each moment the focus comes into it: a screen
// reader may keep what a focus event carried, or read it later.
struct FocusReadings : QObject {
    QWidget* board;
    QStringList descriptions;
    explicit FocusReadings(QWidget* b) : board(b) { board->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == board && e->type() == QEvent::FocusIn)
            descriptions << QAccessible::queryAccessibleInterface(board)->text(QAccessible::Description);
        return false;
    }
};

// A shuffle that ends inside the press hands the focus to the board as the
// board shows its tiles: the focus coming in carries the hole's new place,
// as it is read afterwards too, and the place is told no other way.
TEST_F(Access, AQuickShuffleGivesTheBoardTheFocusWithTheHolesNewPlace) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    FocusReadings readings(board_area());
    do {
        s.new_game();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == named("shuffleButton"); }, 10000));
        readings.descriptions.clear();
        s.w.shuffle_clicked();
    } while (board::solved(s.w.game().board()));
    QCoreApplication::processEvents();  // what the focus coming in tells, from the event loop
    const QString place = QStringLiteral("Volné pole, ") + place_of(s.w.game().board().hole);
    ASSERT_NE(place, QStringLiteral("Volné pole, řádek 4, sloupec 4"));
    EXPECT_EQ(readings.descriptions, QStringList{place});
    EXPECT_EQ(board()->text(QAccessible::Description), place);
    auto* announcer = s.w.findChild<accessibility::Announcer*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(announcer ? announcer->text() : QString(), QString()) << "the place told again";
}

// A move by key and by an accessible press go through the one path of a
// click, and are shown alike.
TEST_F(Access, APressMovesATileExactlyAsAClickDoes) {
    do_press_cell(15);  // intro: the picture covers the board
    s.new_game();
    do_press_cell(15);  // ready: the shuffle button is shown
    EXPECT_EQ(s.w.game().board().hole, 16);
    EXPECT_EQ(board()->focusChild(), nullptr);
    play();
    if (HasFatalFailure()) return;
    const std::vector<int> clicks = support::solve(s.w.game().board());
    for (std::size_t n = 0; n < clicks.size(); ++n) {
        const int k = clicks[n];
        const int hole = s.w.game().board().hole;
        // By turns: a click, the press of the cell it stands in, the press
        // of that cell while the focus is elsewhere, an arrow.
        switch (n % 4) {
        case 0: s.click_tile(k); break;
        case 1: do_press_cell(s.w.game().board().slot[k]); break;
        case 2:
            s.w.findChild<QWidget*>("webLink")->setFocus();
            do_press_cell(s.w.game().board().slot[k]);
            EXPECT_TRUE(board_area()->hasFocus()) << "a press that moved a tile gives the board the keys";
            QCoreApplication::processEvents();  // the move is told once the focus is in
            break;
        case 3: QTest::keyClick(board_area(), arrow_for(s.w.game().board(), k)); break;
        }
        ASSERT_EQ(s.w.game().board().slot[k], hole);
        QAccessibleInterface* focused = board()->focusChild();
        ASSERT_NE(focused, nullptr) << "move " << n + 1;
        EXPECT_EQ(focused->text(QAccessible::Name) + ". " + focused->text(QAccessible::Description),
                  tile_name(k) + ". " + name(named("moveCounter")));
    }
    EXPECT_TRUE(board::solved(s.w.game().board()));
    EXPECT_EQ(name(named("moveCounter")), QStringLiteral("Počet tahů: %1").arg(clicks.size()));
    // The completion is the message box's to read, as an alert; the board's
    // name does not carry it too.
    s.w.check_completion();
    EXPECT_EQ(s.messages.texts, QStringList{QStringLiteral("Obrázek je kompletní!")});
    EXPECT_EQ(name(named("boardArea")), QStringLiteral("Hrací plocha"));
}

// A move made while the board lacked the focus (a click, with the focus on
// the link) is told when the focus comes in; a new game drops it, and the
// focus coming in then tells where the hole is.
TEST_F(Access, AMoveUnheardIsToldAsTheFocusComesInUnlessTheTilesWereLaidAnew) {
    for (const bool new_game : {false, true}) {
        play();
        if (HasFatalFailure()) return;
        s.w.findChild<QWidget*>("webLink")->setFocus();
        const int k = board::tile_sliding(s.w.game().board(), board::Slide::left)
                          ? board::tile_sliding(s.w.game().board(), board::Slide::left)
                          : board::tile_sliding(s.w.game().board(), board::Slide::right);
        const int hole = s.w.game().board().hole;
        s.click_tile(k);
        ASSERT_EQ(s.w.game().board().slot[k], hole);
        ASSERT_FALSE(board_area()->hasFocus());
        if (new_game) {
            // The chooser's Ok, without the chooser: the focus goes to the
            // shuffle button, and to the board as the button hides.
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            do {
                s.w.start_new_game(picture, QStringLiteral("c.png"));
                QCoreApplication::processEvents();
                s.w.shuffle_clicked();
            } while (board::solved(s.w.game().board()));
            ASSERT_TRUE(board_area()->hasFocus());
            QCoreApplication::processEvents();
            EXPECT_EQ(board()->focusChild(), nullptr) << "after a new game";
            EXPECT_EQ(board()->text(QAccessible::Description), QStringLiteral("Volné pole, ") + place_of(s.w.game().board().hole));
        } else {
            board_area()->setFocus();
            QCoreApplication::processEvents();
            ASSERT_EQ(board()->focusChild(), cell(hole));
            EXPECT_EQ(board()->focusChild()->text(QAccessible::Description), QStringLiteral("Počet tahů: 1"));
        }
    }
}

// Review reads the main window's controls one by one: the counter's caption
// is in the counter's name and is not read again beside it, and every
// picture shown has a name.
TEST_F(Access, TheCounterIsReadOnceAndEveryPictureHasAName) {
    QAccessibleInterface* client = face(named("client"));
    const auto check_pictures = [&](const char* when) {
        for (int i = 0; i < client->childCount(); ++i) {
            QAccessibleInterface* c = client->child(i);
            if (c->role() == QAccessible::Graphic) {
                EXPECT_FALSE(c->text(QAccessible::Name).isEmpty()) << "a picture without a name " << when;
            }
            for (int j = 0; j < c->childCount(); ++j) {
                if (c->child(j)->role() == QAccessible::Graphic) {
                    EXPECT_FALSE(c->child(j)->text(QAccessible::Name).isEmpty()) << "a picture without a name " << when;
                }
            }
        }
    };
    check_pictures("at the intro");
    EXPECT_EQ(name(named("introImage")),
              QStringLiteral("Vavedodov, posuvná obrázková skládačka. Začněte v nabídce Hra → Nová hra"));
    play();
    if (HasFatalFailure()) return;
    check_pictures("in a game");
    s.click_tile(board::tile_sliding(s.w.game().board(), board::Slide::left) ? board::tile_sliding(s.w.game().board(), board::Slide::left)
                                                                     : board::tile_sliding(s.w.game().board(), board::Slide::right));
    const QStringList names = child_names(client);
    EXPECT_EQ(names.count(QStringLiteral("Počet tahů: 1")), 1) << names.join(" | ").toStdString();
    EXPECT_EQ(names.filter(QStringLiteral("Počet tahů")).size(), 1) << names.join(" | ").toStdString();
}

// The chooser is a dialog; the picture it shows is told as it becomes active
// and after every step, without the focus leaving "Ok". (That each is heard,
// the end of the list too, is checked end to end, with Orca.)
TEST_F(Access, TheChooserIsADialogThatTellsItsPicture) {
    s.w.open_chooser();
    PictureChooser* c = support::chooser_of(s.w);
    ASSERT_TRUE(support::active(c));
    EXPECT_EQ(face(c)->role(), QAccessible::Dialog);
    const auto told = [&] {
        auto* a = c->findChild<accessibility::Announcer*>();
        return a ? a->text() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return told() == "a.png"; }, 10000)) << told().toStdString();
    auto* announcer = c->findChild<accessibility::Announcer*>();
    EXPECT_EQ(face(announcer)->role(), QAccessible::Notification);
    EXPECT_EQ(face(announcer)->text(QAccessible::Name), QStringLiteral("a.png"));
    QAccessibleInterface* dialog = face(c);
    for (int i = 0; i < dialog->childCount(); ++i) EXPECT_NE(dialog->child(i)->object(), announcer) << "reviewed as a control";
    const struct {
        const char* button;
        const char* picture;
    } steps[] = {{"nextButton", "b.png"}, {"previousButton", "a.png"}};
    for (const auto& step : steps) {
        QTest::mouseClick(c->findChild<QWidget*>(step.button), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return told() == step.picture; }, 10000)) << told().toStdString();
    }
    EXPECT_EQ(QApplication::focusWidget(), c->findChild<QWidget*>("okButton"));
    s.w.open_about_box();
    EXPECT_EQ(face(support::about_box_of(s.w))->role(), QAccessible::Dialog);
}

// Hidden once the shuffle has run, the shuffle button does nothing, even
// pressed through its accessible action, which clicks a button hidden or not.
TEST_F(Access, AHiddenShuffleButtonIgnoresItsPressAction) {
    do {
        s.new_game();
        s.w.shuffle_clicked();
    } while (board::solved(s.w.game().board()));
    const int k = board::tile_sliding(s.w.game().board(), board::Slide::left);
    do_press_cell(s.w.game().board().slot[std::size_t(k ? k : board::tile_sliding(s.w.game().board(), board::Slide::right))]);
    const board::Board played = s.w.game().board();
    ASSERT_EQ(played.moves, 1u);
    auto* button = static_cast<QAbstractButton*>(named("shuffleButton"));
    ASSERT_FALSE(button->isVisible());
    // The press clicks the button a moment later, from a timer; the window
    // hears of the click as it is made.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    do_press(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clicked.isEmpty(); }, 10000));
    EXPECT_EQ(s.w.game().board().moves, 1u);
    EXPECT_EQ(s.w.game().board().slot, played.slot);
}

TEST_F(Access, TheLinkOpensOnItsPressAction) {
    do_press(named("webLink"));
    ASSERT_EQ(s.opened->size(), 1u);
    EXPECT_EQ(s.opened->at(0), QUrl(QStringLiteral("https://vavedodov.example/")));
}

}  // namespace
}  // namespace shell
