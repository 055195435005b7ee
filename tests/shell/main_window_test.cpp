// The main window through its real widgets.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>

#include "shell/builtin.h"
#include "shell/game_start.h"
#include "shell/board_geometry.h"
#include "shell/main_window.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/window_helpers.h"
#include "shell/twips.h"
#include "shell/views.h"

namespace shell {
namespace {

using support::PlayFolder;
using support::Started;

const QString kMissing = QStringLiteral("Nebyl nalezen inicializační soubor vavedodov.ini");
const QString kFaulty = QStringLiteral("Nastala chyba při načítání inicializačního souboru vavedodov.ini");
const QString kSolved = QStringLiteral("Obrázek je kompletní!");

template <class T = QWidget>
T* child(const QWidget& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    if (!c) ADD_FAILURE() << "no control " << name.toStdString();
    return c;
}

QColor text_colour(QWidget* w) { return w->palette().color(QPalette::WindowText); }
QColor background(QWidget* w) { return w->palette().color(QPalette::Window); }

// What a line one pixel wide shows along its length: the colour of its
// first pixel, and how many pixels after it show something else.
struct LinePixels {
    QColor colour;
    int gaps = 0;
    friend bool operator==(const LinePixels&, const LinePixels&) = default;
};
LinePixels line_pixels(QWidget* line) {
    const QImage shot = line->grab().toImage();
    const bool across = shot.width() >= shot.height();
    const int length = across ? shot.width() : shot.height();
    LinePixels drawn{QColor(shot.pixel(0, 0)), 0};
    for (int i = 1; i < length - 1; ++i)  // the last pixel may be the cap's
        if (QColor(shot.pixel(across ? i : 0, across ? 0 : i)) != drawn.colour) ++drawn.gaps;
    return drawn;
}

struct Visible {
    bool introFrame, shuffleButton, moveCaption, moveCounter, previewCaption, curtain;
    friend bool operator==(const Visible&, const Visible&) = default;
};

Visible visibility(const MainWindow& w) {
    auto v = [&](const char* n) { return w.findChild<QWidget*>(n)->isVisible(); };
    return {v("introFrame"), v("shuffleButton"), v("moveCaption"), v("moveCounter"), v("previewCaption"), v("curtain")};
}

// Notes the paints of a control, and whether the board had the focus, and so
// its ring, at the first.
struct PaintWatch : QObject {
    QWidget* board = nullptr;
    int paints = 0;
    bool ring_in_first = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && paints++ == 0) ring_in_first = board->hasFocus();
        return false;
    }
};

// Keeps from a window the news that it has the focus, until the test gives it.
struct NoFocusNews : QObject {
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::ActivationChange; }
};

// A window started with the news of the focus kept from it, the paints of
// its client area watched.
struct FocusHeld {
    PlayFolder g;
    MainWindow w{shell::read_startup()};
    PaintWatch watch;
    NoFocusNews no_news;
    explicit FocusHeld(std::chrono::milliseconds focus_wait) {
        watch.board = child(w, "boardArea");
        child(w, "client")->installEventFilter(&watch);
        w.installEventFilter(&no_news);
        w.show_centred(focus_wait);
    }
};

// The first paint waits for the focus, so that the ring round the board is in
// it and the window is not painted twice.
TEST(StartUp, TheFirstPaintWaitsForTheFocus) {
    FocusHeld s(std::chrono::minutes(1));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.w));
    EXPECT_EQ(s.watch.paints, 0);
    s.w.removeEventFilter(&s.no_news);
    QEvent news(QEvent::ActivationChange);
    QApplication::sendEvent(&s.w, &news);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.watch.paints > 0; }, 60000));
    EXPECT_TRUE(s.watch.ring_in_first);
}

TEST(StartUp, WithoutTheFocusTheWindowIsPaintedAfterAWait) {
    FocusHeld s(std::chrono::milliseconds(100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.watch.paints > 0; }, 60000));
}

// Made while its pictures are decoded, the window may show before they come;
// its first paint waits for them, and has the intro in it.
TEST(StartUp, TheFirstPaintWaitsForThePictures) {
    PlayFolder g;
    MainWindow w;
    w.take_files(shell::read_startup().files);
    PaintWatch watch;
    watch.board = child(w, "boardArea");
    child(w, "client")->installEventFilter(&watch);
    w.show_centred(std::chrono::milliseconds(0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    bool waited = false;  // the wait for the focus has passed by then
    QTimer::singleShot(0, &w, [&] { waited = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return waited; }, 60000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.paints, 0);

    const builtin::Pictures pictures = builtin::read(1);
    w.take_pictures(pictures);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.paints > 0; }, 60000));
    const QImage intro = child(w, "introImage")->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(intro, pictures.intro.convertToFormat(QImage::Format_RGB32));
}

// A picture drawn once and let go is read again for the next paint, and
// drawn the same.
TEST(StartUp, APictureLetGoOnceDrawnIsDrawnAgainTheSame) {
    QImage picture(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) picture.setPixel(x, y, qRgb(60 * x, 80 * y, 200));
    int reads = 0;
    ui::ImageView view(nullptr, false);
    view.resize(picture.size());
    view.set_picture(picture, [&] {
        ++reads;
        return picture;
    });
    EXPECT_EQ(support::shown_image(view), picture);
    EXPECT_EQ(reads, 0);
    // The second draw reads the picture again: the first one's pixels were
    // not kept.
    EXPECT_EQ(support::shown_image(view), picture);
    EXPECT_EQ(reads, 1);
}

TEST(StartUp, MissingSettingsFileIsToldBeforeTheWindowShows) {
    support::GameFolder empty;
    support::MessageRecorder rec;
    const support::CountedDraws draws;
    MainWindow w(shell::read_startup(), draws.services());
    w.show_centred();
    ASSERT_EQ(rec.texts, QStringList{kMissing});
    EXPECT_FALSE(rec.window_visible[0]);
    EXPECT_EQ(background(child(w, "client")), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(line_pixels(child(w, "bottomLine")), (LinePixels{QColor(255, 0, 0), 0}));
    EXPECT_EQ(support::names_from_current(w), std::vector<QString>{"Bez obrázku"});  // no list
    EXPECT_EQ(support::shuffle_draws(w, draws), 200u);  // factor 1
}

// What a start leaves: its messages, the settings it applied, the list and
// the intro picture.
struct Start {
    QStringList messages;
    QColor window;
    bool intro_shown;
    std::vector<QString> names;  // what the chooser shows from the current entry on
    std::uint64_t draws;         // of a shuffle
    friend bool operator==(const Start&, const Start&) = default;
};

// Started as the program starts, the window shows once the files are applied.
std::unique_ptr<MainWindow> started(bool on_worker, const support::CountedDraws& draws) {
    if (!on_worker) return std::make_unique<MainWindow>(shell::read_startup(), draws.services());
    // As the program starts: the pictures decoded beside the files.
    auto w = std::make_unique<MainWindow>(draws.services());
    (new shell::GameStart({}, true, w.get()))->show(*w, std::chrono::hours(1));
    auto* intro = child<ui::ImageView>(*w, "introImage");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->isVisible() && support::shows_picture(*intro); }, 60000));
    return w;
}

Start start(bool on_worker) {
    support::MessageRecorder rec;
    const support::CountedDraws draws;
    const std::unique_ptr<MainWindow> started_window = started(on_worker, draws);
    MainWindow& w = *started_window;
    Start s{rec.texts, background(child(w, "client")), support::shows_picture(*child<ui::ImageView>(w, "introImage")), {}, 0};
    s.names = support::names_from_current(w);
    s.draws = support::shuffle_draws(w, draws);
    return s;
}

// Read on a worker, the start is the one read in place: the same messages,
// settings and list, whatever the folder holds.
TEST(StartUp, ReadingAheadStartsAsReadingInPlace) {
    const struct {
        const char* name;
        QByteArray settings;  // empty: no settings file
    } cases[] = {
        {"a full folder", "255\r\n65280\r\n0\r\n1\r\n2\r\n"},
        {"faulty settings", "255\r\n65280\r\n16711680\r\n7\r\n3\r\n"},
        {"no settings", ""},
    };
    for (const auto& c : cases) {
        support::GameFolder folder;
        folder.picture("a.png", {0xff0000, 0x00ff00, 0x0000ff, 0xffff00});
        folder.list({"a.png"});
        if (!c.settings.isEmpty()) folder.settings(c.settings);
        const Start in_place = start(false);
        const Start ahead = start(true);
        EXPECT_TRUE(ahead == in_place) << c.name;
        EXPECT_EQ(ahead.messages, in_place.messages) << c.name;
        EXPECT_EQ(ahead.names, std::vector<QString>{std::string(c.name) == "a full folder" ? "a.png" : "Bez obrázku"})
            << c.name;
        EXPECT_EQ(ahead.draws, std::string(c.name) == "a full folder" ? 400u : 200u) << c.name;
        EXPECT_TRUE(ahead.intro_shown) << c.name;
    }
}

// A file that cannot be read keeps the message the player sees, and the
// reason goes to the standard error output as one line: the path, then the
// system's text.
TEST(StartUp, WhyAFileCannotBeReadGoesToTheErrorOutput) {
    const struct {
        const char* name;
        bool settings, list;
        QString message;
        const char* line;  // how the line starts
    } cases[] = {
        {"no settings file", false, false, kMissing, "vavedodov: Vavedodov.ini: "},
        {"no list file", true, false, kFaulty, "vavedodov: list.txt: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::GameFolder folder;
        if (c.settings) folder.settings("12632256\r\n0\r\n0\r\n1\r\n1\r\n");
        testing::internal::CaptureStderr();
        QStringList shown;
        {
            support::MessageRecorder rec;
            MainWindow w(shell::read_startup());
            shown = rec.texts;
        }
        const QString err = QString::fromStdString(support::captured_errors());
        EXPECT_EQ(shown, QStringList{c.message});
        const QStringList lines = err.split(u'\n').filter(QStringLiteral("vavedodov: "));
        ASSERT_EQ(lines.size(), 1) << err.toStdString();
        EXPECT_TRUE(lines[0].startsWith(QLatin1String(c.line))) << lines[0].toStdString();
        EXPECT_GT(lines[0].size(), int(std::strlen(c.line))) << "no reason given";
    }
}

TEST(StartUp, FaultySettingsKeepTheItemsBeforeTheFault) {
    PlayFolder g("255\r\n65280\r\n16711680\r\n7\r\n3\r\n");  // line style 7 is refused
    support::MessageRecorder rec;
    const support::CountedDraws draws;
    MainWindow w(shell::read_startup(), draws.services());
    ASSERT_EQ(rec.texts, QStringList{kFaulty});
    EXPECT_FALSE(rec.window_visible[0]);
    EXPECT_EQ(background(child(w, "client")), QColor(255, 0, 0));
    EXPECT_EQ(QColor(support::pixel_at(support::board_of(w), support::tile_square(w, 16).center())), QColor(0, 255, 0));
    EXPECT_EQ(text_colour(child(w, "moveCaption")), QColor(0, 0, 255));
    EXPECT_EQ(line_pixels(child(w, "bottomLine")).gaps, 0);  // solid
    EXPECT_EQ(support::names_from_current(w), std::vector<QString>{"Bez obrázku"});  // the list was not read
    EXPECT_EQ(support::shuffle_draws(w, draws), 200u);  // factor 1
}

TEST(StartUp, SettingsColourEveryControlTheyName) {
    PlayFolder g("255,65280,16711680,3,2.5\r\n");
    const support::CountedDraws draws;
    Started s(draws.services());
    const MainWindow& w = s.w;
    EXPECT_TRUE(s.messages.texts.isEmpty());
    for (const char* name : {"client", "curtain"}) EXPECT_EQ(background(child(w, name)), QColor(255, 0, 0)) << name;
    EXPECT_EQ(child(w, "shuffleButton")->palette().color(QPalette::Button), QColor(255, 0, 0));
    for (int k = 1; k <= 16; ++k)  // no picture yet: each tile shows its face
        EXPECT_EQ(QColor(support::pixel_at(support::board_of(w), support::tile_square(w, k).center())), QColor(0, 255, 0));
    for (const char* name : {"moveCaption", "moveCounter", "creditsLabel", "previewCaption"})
        EXPECT_EQ(text_colour(child(w, name)), QColor(0, 0, 255)) << name;
    for (const char* name : {"bottomLine", "rightLine"}) {
        const LinePixels drawn = line_pixels(child(w, name));
        EXPECT_EQ(drawn.colour, QColor(0, 0, 255)) << name;
        EXPECT_GT(drawn.gaps, 10) << name << " is not dotted";
    }
    // The window lays its client area out as the layout gives it.
    EXPECT_EQ(child(w, "client")->size(), QSize(ui::px(9285), ui::px(7485)));
    EXPECT_EQ(support::tile_square(w, 16), ui::rect(5500, 5500, 1800, 1800));
    // The list from its first entry, and the factor.
    EXPECT_EQ(support::names_from_current(s.w), (std::vector<QString>{"a.png", "b.png"}));
    EXPECT_EQ(support::shuffle_draws(s.w, draws), 500u);  // factor 2.5
}

TEST(StartUp, TheWindowOpensCentredAtTheSizeItShows) {
    PlayFolder g;
    Started s;
    EXPECT_EQ(child(s.w, "client")->size(), QSize(619, 499));
    const QRect frame = s.w.frameGeometry();
    const QPoint centre = s.w.screen()->availableGeometry().center();
    EXPECT_LE(std::abs(frame.center().x() - centre.x()), 1) << frame.x();
    EXPECT_LE(std::abs(frame.center().y() - centre.y()), 1) << frame.y();
}

// Until the settings give a tile colour, tile 2 is light grey and the other
// tiles show the toolkit's own face colour, not the window's through them.
TEST(StartUp, TilesPaintTheirOwnColourBeforeTheSettingsGiveOne) {
    support::GameFolder empty;
    Started s;
    ASSERT_EQ(s.messages.texts, QStringList{kMissing});
    s.new_game();  // an empty list: a game with no picture shows the bare frames
    const QColor toolkit = QApplication::palette().color(QPalette::Window);
    ASSERT_NE(toolkit, QColor(0xC0, 0xC0, 0xC0));
    const QImage shot = child(s.w, "client")->grab().toImage();
    auto at = [&](int slot) {
        const ui::TwipPoint p = ui::home(slot);
        return QColor(shot.pixel(ui::px(p.left) + 60, ui::px(p.top) + 60));
    };
    EXPECT_EQ(at(1), toolkit);
    EXPECT_EQ(at(16), toolkit);
    EXPECT_EQ(at(2), QColor(0xC0, 0xC0, 0xC0));
}

// A picture with transparent parts lies over the window's colour: its tiles
// there show that colour, and the hole (the tile colour) still shows. An
// opaque picture shows its own pixels, each as it was. Both pictures have the
// board's size, so the board shows them pixel for pixel.
TEST(Board, TheHoleShowsOnAPictureWithTransparentParts) {
    support::GameFolder folder;
    const int side = ui::kBoardPixels;
    QImage clear(side, side, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    for (int y = side / 2; y < side; ++y)  // the lower half blue, half see-through
        for (int x = 0; x < side; ++x) clear.setPixel(x, y, qRgba(0, 0, 255, 128));
    QImage opaque(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) opaque.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    ASSERT_TRUE(clear.save(folder.path("clear.png"), "PNG"));
    ASSERT_TRUE(opaque.save(folder.path("opaque.png"), "PNG"));
    folder.list({"clear.png", "opaque.png"});
    folder.settings("12632256\r\n65280\r\n0\r\n1\r\n1\r\n");  // a grey window, green tiles
    Started s;
    s.new_game();
    const QImage shown = support::board_picture(s.w).convertToFormat(QImage::Format_RGB32);
    const QRect hole = support::tile_square(s.w, 16).translated(-support::tile_square(s.w, 1).topLeft());
    const QColor hole_colour = shown.pixelColor(hole.center());
    EXPECT_EQ(hole_colour, QColor(0, 255, 0));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(0xC0, 0xC0, 0xC0));  // tile 1, where the picture is clear
    const QColor blend = shown.pixelColor(10, side - 10);  // half blue over the grey, to a step of rounding
    EXPECT_NEAR(blend.red(), 0x60, 1);
    EXPECT_NEAR(blend.green(), 0x60, 1);
    EXPECT_NEAR(blend.blue(), 0xDF, 1);
    for (int k = 1; k < 16; ++k)
        EXPECT_NE(shown.pixelColor(support::tile_square(s.w, k).center() - support::tile_square(s.w, 1).topLeft()),
                  hole_colour) << "tile " << k;

    s.w.open_chooser();
    QTest::mouseClick(support::chooser_of(s.w)->findChild<QPushButton*>("nextButton"), Qt::LeftButton);
    ASSERT_EQ(support::shown_name(*support::chooser_of(s.w)), QStringLiteral("opaque.png"));
    support::press_ok(support::chooser_of(s.w));
    const QImage played = support::board_picture(s.w).convertToFormat(QImage::Format_RGB32);
    int differ = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (!hole.contains(x, y) && played.pixel(x, y) != opaque.pixel(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
}

// The intro picture is a pixel narrower and shorter than its frame; the
// window's colour shows in that last column and row, not the tiles'.
TEST(StartUp, BesideTheIntroPictureTheWindowColourShows) {
    PlayFolder g("255\r\n65280\r\n0\r\n1\r\n1\r\n");  // a red window, green tiles
    Started s;
    const QImage shot = child(s.w, "client")->grab().toImage();
    const QPoint corner = child(s.w, "introFrame")->geometry().bottomRight();
    for (const QPoint at : {QPoint(corner.x(), 200), QPoint(200, corner.y()), corner})
        EXPECT_EQ(QColor(shot.pixel(at)), QColor(255, 0, 0)) << at.x() << ", " << at.y();
}

// The built-in pictures decode at their sizes, and the window icon keeps its
// rounded corners: the corner pixels mostly see-through, the emblem opaque.
TEST(StartUp, BuiltInPicturesDecodeWithTheIconsCornersSeeThrough) {
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        const builtin::Pictures p = builtin::read(ratio);
        EXPECT_EQ(p.icon.size(), QSize(32, 32) * ratio);
        EXPECT_EQ(p.intro.size(), QSize(480, 480) * ratio);
        EXPECT_EQ(p.link.size(), QSize(88, 31) * ratio);
        ASSERT_TRUE(p.icon.hasAlphaChannel());
        const int last = 32 * ratio - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_LT(qAlpha(p.icon.pixel(corner)), 128) << corner.x() << "," << corner.y();
        EXPECT_EQ(qAlpha(p.icon.pixel(16 * ratio, 16 * ratio)), 255);
    }
}

TEST(StartUp, StartupTimerTurnsTheShuffleButtonWhiteOnce) {
    PlayFolder g("255\r\n0\r\n0\r\n1\r\n1\r\n");
    Started s;
    auto* button = child(s.w, "shuffleButton");
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(255, 0, 0));
    s.w.startup_elapsed();  // the timer's handler, a second after start-up
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::white));
    EXPECT_EQ(background(child(s.w, "client")), QColor(255, 0, 0));
}

TEST(Phases, EachPhaseShowsItsControls) {
    PlayFolder g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");  // factor 0: the shuffle leaves the board solved
    Started s;
    EXPECT_EQ(visibility(s.w), (Visible{true, false, false, false, false, false}));  // intro
    s.new_game();
    EXPECT_EQ(visibility(s.w), (Visible{false, true, true, false, true, false}));  // ready
    s.w.check_completion();  // a solved board that is not being played is no completion
    EXPECT_TRUE(s.messages.texts.isEmpty());
    QTest::mouseClick(child<QPushButton>(s.w, "shuffleButton"), Qt::LeftButton);
    EXPECT_EQ(visibility(s.w), (Visible{false, false, true, true, true, false}));  // playing
    EXPECT_EQ(s.counter(), "0");
    s.w.check_completion();
    EXPECT_EQ(s.messages.texts, QStringList{kSolved});
    EXPECT_EQ(visibility(s.w), (Visible{false, true, true, true, true, false}));  // solved
    s.w.check_completion();  // told once
    EXPECT_EQ(s.messages.texts.size(), 1);
}

TEST(Completion, ASolvedShuffleIsAnnouncedOnceEvenWhenATickComesDuringTheMessage) {
    PlayFolder g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");
    Started s;
    s.new_game();
    s.w.shuffle_clicked();
    int nested = 0;
    s.messages.during = [&] {  // one tick while the box is open
        if (nested++ == 0) s.w.check_completion();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.messages.texts.isEmpty(); }, 60000));  // the real timer's tick
    EXPECT_EQ(s.messages.texts, QStringList{kSolved});
    s.w.check_completion();
    EXPECT_EQ(s.messages.texts.size(), 1);
    EXPECT_TRUE(child(s.w, "shuffleButton")->isVisible());
}

// The message box runs its own event loop, where the chooser's "Ok" may start
// a new game, and its shuffle too; closing the box must not undo them.
TEST(Completion, ANewGameStartedDuringTheMessageStays) {
    PlayFolder g("12632256\r\n0\r\n0\r\n1\r\n0.005\r\n");  // one draw: tile 12 or 15 may move
    MainWindow::Services services = support::test_services();
    services.shuffle_sources = [] { return [] { return (12 - 0.5) / 16; }; };  // draws tile 12, which moves
    Started s(std::move(services));
    s.new_game();
    s.w.shuffle_clicked();
    s.click_tile(12);  // back home
    s.w.open_chooser();
    PictureChooser* chooser = support::chooser_of(s.w);
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(support::wait_for_picture(*chooser));
    s.messages.during = [&] {
        QTest::mouseClick(chooser->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        s.w.shuffle_clicked();
    };
    s.w.check_completion();
    ASSERT_EQ(s.messages.texts, QStringList{kSolved});
    EXPECT_EQ(s.w.game().board().phase, board::Phase::playing);
    EXPECT_EQ(s.w.game().board().moves, 0u);
    EXPECT_EQ(visibility(s.w), (Visible{false, false, true, true, true, false}));  // playing
    s.w.check_completion();  // the new game is not solved: nothing more to say
    EXPECT_EQ(s.messages.texts.size(), 1);
    // Solved again, the new game is told in its turn: the check goes on.
    s.messages.during = nullptr;
    s.click_tile(12);
    ASSERT_TRUE(board::solved(s.w.game().board()));
    s.w.check_completion();
    EXPECT_EQ(s.messages.texts, (QStringList{kSolved, kSolved}));
}

TEST(Play, AShuffledGameIsSolvedByThePlayersClicks) {
    PlayFolder g("12632256\r\n0\r\n0\r\n1\r\n1\r\n");
    Started s;
    s.new_game();
    // Before the shuffle the button is shown and tiles ignore clicks.
    const board::Board before = s.w.game().board();
    s.click_tile(12);
    EXPECT_EQ(s.w.game().board().slot, before.slot);

    do {
        s.new_game();
        s.w.shuffle_clicked();
    } while (board::solved(s.w.game().board()));  // a shuffle may lead back home; try again
    const std::vector<int> clicks = support::solve(s.w.game().board());
    // a.png's quadrants: red, green, blue, yellow.
    const auto quadrant = [](int k) {
        static const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};
        return colours[((k - 1) / 8) * 2 + ((k - 1) % 4) / 2];
    };
    for (int k : clicks) {
        const int hole = s.w.game().board().hole;
        s.click_tile(k);
        // The tile shows its square of the picture where the hole was, and
        // the hole shows the tile colour where the tile was.
        const QImage shot = support::board_of(s.w)->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(support::board_of(s.w)->cell_rect(hole - 1).center())), quadrant(k)) << "tile " << k;
        EXPECT_EQ(QColor(shot.pixel(support::tile_square(s.w, 16).center())), QColor(Qt::black)) << "tile " << k;
    }
    EXPECT_TRUE(board::solved(s.w.game().board()));
    EXPECT_EQ(s.counter(), QString::number(clicks.size()));
    EXPECT_TRUE(s.messages.texts.isEmpty());
    s.w.check_completion();
    EXPECT_EQ(s.messages.texts, QStringList{kSolved});

    // Solved: clicks are ignored and the count stays.
    const board::Board after = s.w.game().board();
    s.click_tile(12);
    s.click_tile(15);
    EXPECT_EQ(s.w.game().board().slot, after.slot);
    EXPECT_EQ(s.counter(), QString::number(clicks.size()));
}

// A tile takes a click as a button does: pressed and released on its own
// square it moves; released over a neighbour, nothing moves.
TEST(Play, ATileMovesOnlyWhenReleasedOnItsOwnSquare) {
    PlayFolder g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");  // factor 0: the shuffle leaves the board solved
    Started s;
    s.new_game();
    QTest::mouseClick(child<QPushButton>(s.w, "shuffleButton"), Qt::LeftButton);
    ASSERT_EQ(s.w.game().board().phase, board::Phase::playing);
    ui::BoardView* board = support::board_of(s.w);
    const QRect tile15 = support::tile_square(s.w, 15);  // beside the hole
    const QPoint inside = tile15.topLeft() + QPoint(60, 60);
    const QPoint over_tile14 = inside - QPoint(120, 0), over_the_hole = inside + QPoint(120, 0);
    for (const QPoint released : {over_tile14, over_the_hole}) {
        QTest::mousePress(board, Qt::LeftButton, {}, inside);
        QTest::mouseRelease(board, Qt::LeftButton, {}, released);
    }
    EXPECT_EQ(s.w.game().board().moves, 0u);
    EXPECT_EQ(s.w.game().board().slot[15], 15);
    QTest::mousePress(board, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(board, Qt::LeftButton, {}, tile15.bottomRight());  // its square's far corner
    EXPECT_EQ(s.w.game().board().moves, 1u);
    EXPECT_EQ(s.w.game().board().slot[15], 16);
}

TEST(Play, TheHoleShowsTheTileColourAndTheTilesShowTheirSquares) {
    PlayFolder g("12632256\r\n65280\r\n0\r\n1\r\n1\r\n");
    Started s;
    s.new_game();
    QWidget* client = child(s.w, "client");
    const QImage shot = client->grab().toImage();
    // Picture a.png: red, green / blue, yellow quadrants; the hole is green (tile colour).
    auto at = [&](int slot) {
        const ui::TwipPoint p = ui::home(slot);
        return QColor(shot.pixel(ui::px(p.left) + 60, ui::px(p.top) + 60));
    };
    EXPECT_EQ(at(1), QColor(255, 0, 0));
    EXPECT_EQ(at(4), QColor(0, 255, 0));
    EXPECT_EQ(at(13), QColor(0, 0, 255));
    EXPECT_EQ(at(15), QColor(255, 255, 0));
    EXPECT_EQ(at(10), QColor(0, 0, 255));  // a square inside the picture, shifted by its home
    EXPECT_EQ(at(16), QColor(0, 255, 0));  // hole: the tile background
}

// Past nine and ninety-nine the count is read whole: every digit is in the
// label's width, and in the name a screen reader reads.
TEST(Play, TheCounterShowsEveryDigitPastNineAndNinetyNine) {
    PlayFolder g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");
    Started s;
    s.new_game();
    s.w.shuffle_clicked();
    auto* counter = child<QLabel>(s.w, "moveCounter");
    for (int i = 1; i <= 100; ++i) {
        s.click_tile(15);  // tile 15 moves right, then back
        if (i == 10 || i == 100) {
            EXPECT_EQ(s.counter(), QString::number(i));
            EXPECT_LE(counter->fontMetrics().horizontalAdvance(counter->text()), counter->contentsRect().width()) << i;
            EXPECT_EQ(counter->accessibleName(), QStringLiteral("Počet tahů: %1").arg(i));
        }
    }
}

TEST(Link, TheLinkImageOpensTheFixedAddressEachClick) {
    PlayFolder g;
    auto opened = std::make_shared<std::vector<QUrl>>();
    MainWindow::Services services = support::test_services(opened);
    services.open_url = [opened](const QUrl& u) {
        opened->push_back(u);
        return false;  // a failure to open is ignored
    };
    Started s(std::move(services));
    QTest::mouseClick(child(s.w, "webLink"), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(child(s.w, "webLink"), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(opened->size(), 2u);
    EXPECT_EQ(opened->at(0), QUrl(QStringLiteral("https://vavedodov.example/")));
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// The regions a widget paints.
struct Paints : QObject {
    std::vector<QRegion> regions;
    explicit Paints(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(e)->region());
        return false;
    }
};

// A move paints the board once, and only the two squares that it changed.
TEST(Play, AMoveDrawsTheBoardOnceAndOnlyItsTwoSquares) {
    support::PlayFolder g("12632256\r\n0\r\n0\r\n1\r\n0\r\n");  // factor 0: the shuffle leaves the board solved
    support::Started s;
    s.new_game();
    s.w.shuffle_clicked();
    ui::BoardView* board = support::board_of(s.w);
    {
        // The window's first paint waits for its activation.
        Paints shown(board);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.regions.empty(); }, 60000));
        QCoreApplication::processEvents();  // what the new game left to paint
    }
    for (const int k : {15, 11, 11}) {
        const QRect from = support::tile_square(s.w, k);
        Paints paints(board);
        s.click_tile(k);
        const QRect to = support::tile_square(s.w, k);
        ASSERT_NE(from, to) << "tile " << k << " did not move";
        // The update is posted as the move is made: by the time the loop has
        // run what was posted, every paint of the move has come.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.regions.empty(); }, 60000));
        QCoreApplication::processEvents();
        ASSERT_EQ(paints.regions.size(), 1u) << "tile " << k;
        EXPECT_TRUE((paints.regions[0] - QRegion(from) - QRegion(to)).isEmpty())
            << "tile " << k << " painted " << paints.regions[0].boundingRect().x() << "," << paints.regions[0].boundingRect().y() << " " << paints.regions[0].boundingRect().width() << "x" << paints.regions[0].boundingRect().height();
    }
}

}  // namespace
}  // namespace shell
