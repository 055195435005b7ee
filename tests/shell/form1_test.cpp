// The main window through its real widgets.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "form1.h"
#include "support.h"
#include "twips.h"
#include "views.h"

namespace {

const QString kMissing = QStringLiteral("Nebyl nalezen inicializační soubor vavedodov.ini");
const QString kFaulty = QStringLiteral("Nastala chyba při načítání inicializačního souboru vavedodov.ini");
const QString kSolved = QStringLiteral("Obrázek je kompletní!");

// Qt looks the name up through the whole tree of children, so a nested control needs no path. The
// type must fit as well as the name: a QLabel called Command1 is not found as a QPushButton.
template <class T = QWidget>
T* child(const QWidget& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    // ADD_FAILURE, since a fatal ASSERT can't stand in a function that returns a value. The name
    // is logged and the caller gets null.
    if (!c) ADD_FAILURE() << "no control " << name.toStdString();
    return c;
}

// These two roles serve labels and frames. A push button's face has its own role, Button, which
// the tests read directly.
QColor text_colour(QWidget* w) { return w->palette().color(QPalette::WindowText); }
QColor background(QWidget* w) { return w->palette().color(QPalette::Window); }

// A game folder with three pictures and the given settings items.
struct Game {
    support::GameFolder folder;
    // Five items in order: window colour, tile colour, colour of texts and lines, line style,
    // shuffle factor. A colour keeps red in its lowest byte, so 255 is red, 65280 (255 * 256)
    // green and 16711680 (255 * 65536) blue.
    explicit Game(const QByteArray& items = "12632256\r\n8421504\r\n0\r\n1\r\n1\r\n") {
        folder.picture("a.png", {0xff0000, 0x00ff00, 0x0000ff, 0xffff00});
        folder.picture("b.png", {0x000000, 0xffffff});
        folder.list({"a.png", "b.png"});
        folder.settings(items);
    }
};

// Starts the window in the current folder and shows it.
struct Started {
    Form1 w;
    // Needs the window's address, so it follows w; it is in place before Form_Load runs, and so
    // catches what loading has to say.
    support::MessageRecorder messages{&w};
    Started() {
        w.Form_Load();
        w.show_centred();
        // EXPECT here, because a constructor can't hold a fatal assertion.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // The chooser's Ok on the current entry.
    void new_game() {
        w.newgame_Click();
        ASSERT_NE(w.chooser(), nullptr);
        // The picture decodes beside the window; a busy machine may take longer than the chooser waits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.chooser()->previews().settled(); }, 10000));
        // The search starts from the chooser because the main window has a Command1 too, its
        // shuffle button.
        QTest::mouseClick(w.chooser()->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    }
    void click_tile(int k) {
        auto* img = w.findChild<ui::ImageView*>(QStringLiteral("pole%1obr").arg(k));
        ASSERT_NE(img, nullptr);
        // The event is sent straight to the image, so the point need not lie in the part its frame
        // lets through. Tile 7's image stands at (-240, -120), which puts its point (5, 5) outside
        // the frame.
        QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QString counter() const { return w.findChild<QLabel*>("pocet_tahu")->text(); }
};

// The expected rows in the Phases test are filled in by position, so the order here must match
// both them and visibility().
struct Visible {
    bool logo, Command1, Label6, pocet_tahu, Label8, Frame2;
    friend bool operator==(const Visible&, const Visible&) = default;
};

Visible visibility(const Form1& w) {
    // isVisible() also needs every ancestor to be shown, so a reading means something only once
    // the window is up.
    auto v = [&](const char* n) { return w.findChild<QWidget*>(n)->isVisible(); };
    return {v("logo"), v("Command1"), v("Label6"), v("pocet_tahu"), v("Label8"), v("Frame2")};
}

TEST(StartUp, MissingSettingsFileIsToldBeforeTheWindowShows) {
    support::GameFolder empty;
    Form1 w;
    support::MessageRecorder rec(&w);
    w.Form_Load();
    w.show_centred();
    ASSERT_EQ(rec.texts, QStringList{kMissing});
    // Entry 0 goes with the first message: the window was still hidden when it came.
    EXPECT_FALSE(rec.window_visible[0]);
    EXPECT_EQ(background(child(w, "client")), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(child<ui::Line>(w, "Line3")->colour(), QColor(255, 0, 0));
    EXPECT_EQ(w.panel().pocetmichani, "1");
    EXPECT_EQ(w.panel().seznam_obrazku.size(), 0u);
    EXPECT_EQ(w.panel().seznam_obrazku.current(), -1);
}

TEST(StartUp, FaultySettingsKeepTheItemsBeforeTheFault) {
    Game g("255\r\n65280\r\n16711680\r\n7\r\n3\r\n");  // line style 7 is refused
    Form1 w;
    support::MessageRecorder rec(&w);
    w.Form_Load();
    ASSERT_EQ(rec.texts, QStringList{kFaulty});
    EXPECT_FALSE(rec.window_visible[0]);
    EXPECT_EQ(background(child(w, "client")), QColor(255, 0, 0));
    EXPECT_EQ(background(child(w, "pole16")), QColor(0, 255, 0));
    EXPECT_EQ(text_colour(child(w, "Label6")), QColor(0, 0, 255));
    // The refused fourth item leaves the style at 1, and the fifth is not taken either: the factor
    // below stays "1", not "3". The picture list stays empty too.
    EXPECT_EQ(child<ui::Line>(w, "Line3")->style(), 1);
    EXPECT_EQ(w.panel().pocetmichani, "1");
    EXPECT_EQ(w.panel().seznam_obrazku.size(), 0u);
}

TEST(StartUp, SettingsColourEveryControlTheyName) {
    // Commas on one line part the items as line ends do elsewhere.
    Game g("255,65280,16711680,3,2.5\r\n");
    Started s;
    const Form1& w = s.w;
    EXPECT_TRUE(s.messages.texts.isEmpty());
    for (const char* name : {"client", "Frame2"}) EXPECT_EQ(background(child(w, name)), QColor(255, 0, 0)) << name;
    EXPECT_EQ(child(w, "Command1")->palette().color(QPalette::Button), QColor(255, 0, 0));
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(background(child(w, QStringLiteral("pole%1").arg(k))), QColor(0, 255, 0));
    for (const char* name : {"Label6", "pocet_tahu", "Label7", "Label8"})
        EXPECT_EQ(text_colour(child(w, name)), QColor(0, 0, 255)) << name;
    for (const char* name : {"Line3", "Line4"}) {
        EXPECT_EQ(child<ui::Line>(w, name)->colour(), QColor(0, 0, 255)) << name;
        EXPECT_EQ(child<ui::Line>(w, name)->style(), 3) << name;
    }
    EXPECT_EQ(w.panel().pocetmichani, "2.5");
    EXPECT_EQ(w.panel().seznam_obrazku.size(), 2u);
    EXPECT_EQ(w.panel().seznam_obrazku.current(), 0);
    EXPECT_EQ(w.panel().pouzivany_obrazek, "a.png");
    EXPECT_FALSE(w.panel().Image1.isNull());
    // The window lays its client area out as the layout gives it.
    EXPECT_EQ(child(w, "client")->size(), QSize(ui::px(9285), ui::px(7485)));
    EXPECT_EQ(child(w, "pole16")->geometry(), ui::rect(5500, 5500, 1800, 1800));
}

TEST(StartUp, Timer2TurnsTheShuffleButtonWhiteOnce) {
    Game g("255\r\n0\r\n0\r\n1\r\n1\r\n");
    Started s;
    auto* button = child(s.w, "Command1");
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(255, 0, 0));
    EXPECT_TRUE(s.w.timer2_running());
    // The timer stops itself after its one tick; the wait runs the event loop so that the tick can
    // come.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.w.timer2_running(); }, 3000));
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::white));
    EXPECT_FALSE(s.w.timer2_running());
    EXPECT_EQ(background(child(s.w, "client")), QColor(255, 0, 0));
}

TEST(Phases, EachPhaseShowsItsControls) {
    Game g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");  // factor 0: the shuffle leaves the board solved
    Started s;
    EXPECT_EQ(visibility(s.w), (Visible{true, false, false, false, false, false}));  // intro
    s.new_game();
    EXPECT_EQ(visibility(s.w), (Visible{false, true, true, false, true, false}));  // ready
    EXPECT_FALSE(s.w.timer1_running());
    QTest::mouseClick(child<QPushButton>(s.w, "Command1"), Qt::LeftButton);
    // The board is already solved here, but a shuffle enters the playing phase all the same; the
    // completion waits for a tick of Timer1.
    EXPECT_EQ(visibility(s.w), (Visible{false, false, true, true, true, false}));  // playing
    EXPECT_TRUE(s.w.timer1_running());
    EXPECT_EQ(s.counter(), "0");
    s.w.Timer1_Timer();
    EXPECT_EQ(visibility(s.w), (Visible{false, true, true, true, true, false}));  // solved
    EXPECT_FALSE(s.w.timer1_running());
}

TEST(Completion, ASolvedShuffleIsAnnouncedOnceEvenWhenATickComesDuringTheMessage) {
    Game g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");
    Started s;
    s.new_game();
    s.w.Command1_Click();
    int nested = 0;
    s.messages.during = [&] {  // one tick while the box is open
        // The guard lets only the first message cause a tick. Were that tick to announce again,
        // the second text would be recorded without going round for ever.
        if (nested++ == 0) s.w.Timer1_Timer();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.messages.texts.isEmpty(); }, 2000));  // the real timer's tick
    EXPECT_EQ(s.messages.texts, QStringList{kSolved});
    s.w.Timer1_Timer();
    EXPECT_EQ(s.messages.texts.size(), 1);
    EXPECT_TRUE(child(s.w, "Command1")->isVisible());
}

TEST(Play, AShuffledGameIsSolvedByThePlayersClicks) {
    Game g("12632256\r\n0\r\n0\r\n1\r\n1\r\n");
    Started s;
    s.new_game();
    // Before the shuffle the button is shown and tiles ignore clicks.
    const board::Board before = s.w.game();
    s.click_tile(12);
    EXPECT_EQ(s.w.game().slot, before.slot);

    do {
        s.new_game();
        s.w.Command1_Click();
    } while (board::solved(s.w.game()));  // a shuffle may lead back home; try again
    // The tiles to click, in order. Each click is one counted move, so the counter must end at the
    // length of this list.
    const std::vector<int> clicks = support::solve(s.w.game());
    for (int k : clicks) {
        s.click_tile(k);
        // Each frame stands where the board says.
        const board::Point at = s.w.game().position(k);
        EXPECT_EQ(child(s.w, QStringLiteral("pole%1").arg(k))->pos(), QPoint(ui::px(at.left), ui::px(at.top)));
    }
    EXPECT_TRUE(board::solved(s.w.game()));
    EXPECT_EQ(s.counter(), QString::number(clicks.size()));
    // The last move alone announces nothing: the completion is told by the tick below.
    EXPECT_TRUE(s.messages.texts.isEmpty());
    s.w.Timer1_Timer();
    EXPECT_EQ(s.messages.texts, QStringList{kSolved});

    // Solved: clicks are ignored and the count stays.
    const board::Board after = s.w.game();
    // Tiles 12 and 15 are the two neighbours of the hole in slot 16, so in a game being played
    // either click would move a tile.
    s.click_tile(12);
    s.click_tile(15);
    EXPECT_EQ(s.w.game().slot, after.slot);
    EXPECT_EQ(s.counter(), QString::number(clicks.size()));
}

TEST(Play, TheHoleShowsTheTileColourAndTheTilesShowTheirSquares) {
    Game g("12632256\r\n65280\r\n0\r\n1\r\n1\r\n");
    Started s;
    s.new_game();
    QWidget* client = child(s.w, "client");
    const QImage shot = client->grab().toImage();
    // Picture a.png: red, green / blue, yellow quadrants; the hole is green (tile colour).
    auto at = [&](int slot) {
        const board::Point p = board::home(slot);
        // 60 pixels in from the corner is the middle of a tile 120 pixels wide.
        return QColor(shot.pixel(ui::px(p.left) + 60, ui::px(p.top) + 60));
    };
    EXPECT_EQ(at(1), QColor(255, 0, 0));
    EXPECT_EQ(at(4), QColor(0, 255, 0));
    EXPECT_EQ(at(13), QColor(0, 0, 255));
    EXPECT_EQ(at(15), QColor(255, 255, 0));
    // The picture is yellow in this corner, so green shows that no piece of it is drawn here.
    EXPECT_EQ(at(16), QColor(0, 255, 0));  // hole: the tile background
    EXPECT_EQ(child(s.w, "pole16obr")->size(), QSize(0, 0));
    EXPECT_EQ(child(s.w, "pole7obr")->size(), QSize(480, 480));
    // Each image is the whole picture, shifted behind its frame. Tile 7 is in column 3 of row 2:
    // two tiles left, 2 * 120 = 240, and one up, 120.
    EXPECT_EQ(child(s.w, "pole7obr")->pos(), QPoint(-240, -120));
}

TEST(Play, TheCounterCountsPastNineAndNinetyNine) {
    Game g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");
    Started s;
    s.new_game();
    s.w.Command1_Click();
    for (int i = 1; i <= 100; ++i) {
        s.click_tile(15);  // tile 15 moves right, then back
        // The first counts with two and three digits. On even counts the board is home again, yet
        // play goes on, since a move by itself doesn't end the game.
        if (i == 10 || i == 100) {
            EXPECT_EQ(s.counter(), QString::number(i));
        }
    }
}

TEST(PictureList, ZpetAndDalsiStepWithoutWrapping) {
    Game g;
    Started s;
    const auto& panel = s.w.panel();
    s.w.Zpet_Click();
    EXPECT_EQ(panel.seznam_obrazku.current(), 0);
    s.w.Dalsi_Click();
    EXPECT_EQ(panel.seznam_obrazku.current(), 1);
    EXPECT_EQ(panel.pouzivany_obrazek, "b.png");
    const QImage thumb = panel.Image1;
    s.w.Dalsi_Click();
    EXPECT_EQ(panel.seznam_obrazku.current(), 1);
    // Copies of a QImage share one cache key, so an equal key shows that the step past the end
    // left the picture as it was, not loaded again.
    EXPECT_EQ(panel.Image1.cacheKey(), thumb.cacheKey());
}

TEST(Link, TheLinkImageOpensTheFixedAddressEachClick) {
    Game g;
    Started s;
    std::vector<QUrl> opened;
    // Stands in for the real opener, so that the test starts no browser.
    s.w.set_url_opener([&](const QUrl& u) {
        opened.push_back(u);
        return false;  // a failure to open is ignored
    });
    QTest::mouseClick(child(s.w, "Image5"), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(child(s.w, "Image5"), Qt::LeftButton, {}, QPoint(10, 10));
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], Form1::web_address());
    EXPECT_EQ(opened[0].scheme(), "https");
}

}  // namespace
