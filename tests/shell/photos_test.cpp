// Photos handed to the game: named on the command line, a folder of them, or
// dropped on a window as a file manager drops them. Each leads to a game on
// that photo; a game under way is left alone.
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "tests/support/slow_picture.h"
#include "tests/support/window_fixtures.h"
#include "shell/main_window.h"
#include "shell/picture_chooser.h"
#include "tests/support/window_helpers.h"
#include "shell/views.h"

namespace shell {
namespace {

const QString kMissing = QStringLiteral("Nebyl nalezen inicializační soubor vavedodov.ini");
const QString kFaulty = QStringLiteral("Nastala chyba při načítání inicializačního souboru vavedodov.ini");

constexpr QRgb kRed = 0xd01010, kGreen = 0x10d010, kBlue = 0x1010d0, kYellow = 0xd0d010;

// A photo of one colour, as a camera saves it: a JPEG wider than high.
void photo(const support::GameFolder& folder, const QString& name, QRgb colour) {
    QDir().mkpath(QFileInfo(folder.path(name)).path());
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(folder.path(name), "JPEG", 95)) ADD_FAILURE() << "cannot write " << name.toStdString();
}

// The colour in the middle of a picture; JPEG comes back near, not exact.
QRgb centre(const QImage& image) { return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2); }
::testing::AssertionResult near(QRgb got, QRgb want) {
    if (std::abs(qRed(got) - qRed(want)) < 12 && std::abs(qGreen(got) - qGreen(want)) < 12 &&
        std::abs(qBlue(got) - qBlue(want)) < 12)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "colour " << got << ", expected near " << want;
}

QRgb game_colour(const MainWindow& w) {
    return centre(support::board_picture(w));
}

bool chooser_open(const MainWindow& w) { return support::chooser_of(w) != nullptr; }

// Waits for the chooser's picture, then plays it with "Ok".
void play_chooser(MainWindow& w) {
    ASSERT_TRUE(chooser_open(w));
    support::press_ok(support::chooser_of(w));
}

// The file names of paths: what the chooser shows of them.
std::vector<QString> file_names(const std::vector<QString>& paths) {
    std::vector<QString> out;
    for (const QString& p : paths) out.push_back(QFileInfo(p).fileName());
    return out;
}

// Steps the open chooser back n entries and tells the name it shows then.
QString name_back(const MainWindow& w, std::size_t n) {
    PictureChooser* chooser = support::chooser_of(w);
    if (!chooser) return QStringLiteral("no chooser");
    for (std::size_t i = 0; i < n; ++i)
        QTest::mouseClick(chooser->findChild<QPushButton*>("previousButton"), Qt::LeftButton);
    return support::shown_name(*chooser);
}

// ------------------------------------------------------------ the command line

struct CommandLine : ::testing::Test {
    support::GameFolder folder;  // the folder the game starts in
    std::unique_ptr<support::MessageRecorder> messages = std::make_unique<support::MessageRecorder>();
    std::unique_ptr<MainWindow> w;

    // fotky/ holds IMG_10.jpg (green) and IMG_2.jpg (blue), and no settings.
    void SetUp() override {
        photo(folder, "fotky/IMG_10.jpg", kGreen);
        photo(folder, "fotky/IMG_2.jpg", kBlue);
        photo(folder, "jinde/léto.jpg", kYellow);
    }
    void start(const QStringList& paths) {
        w = std::make_unique<MainWindow>(shell::read_startup(paths));
        w->show_centred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    QString at(const QString& relative) const { return QDir::current().absoluteFilePath(relative); }
};

TEST_F(CommandLine, APhotoAFolderOrBothLeadToAGameOnTheFirst) {
    struct Case {
        QStringList paths;
        std::vector<QString> list;  // relative to the start folder
        QRgb first;
    };
    const Case cases[] = {
        {{"fotky/IMG_10.jpg"}, {"fotky/IMG_10.jpg"}, kGreen},
        {{"fotky"}, {"fotky/IMG_2.jpg", "fotky/IMG_10.jpg"}, kBlue},
        {{"jinde/léto.jpg", "chybí.jpg", "fotky"}, {"jinde/léto.jpg", "fotky/IMG_2.jpg", "fotky/IMG_10.jpg"}, kYellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.join(' ').toStdString());
        start(c.paths);
        w->open_chooser();
        play_chooser(*w);
        EXPECT_TRUE(near(game_colour(*w), c.first));
        EXPECT_EQ(w->game().board().phase, board::Phase::ready);
        EXPECT_EQ(support::names_from_current(*w), file_names(c.list));  // the game was on the first
    }
    EXPECT_TRUE(messages->texts.isEmpty());  // no settings anywhere, and not a word about it
}

// Paths named relative to the start folder still name their photos once the
// current folder is another: they are kept absolute.
TEST_F(CommandLine, PathsNameTheirPhotosFromAnyFolder) {
    start({"fotky/IMG_10.jpg"});
    QDir::setCurrent(folder.path("jinde"));
    w->open_chooser();
    play_chooser(*w);
    EXPECT_TRUE(near(game_colour(*w), kGreen));
}

// The settings of the first photo's folder colour the window; the list file
// they name is not read.
TEST_F(CommandLine, SettingsComeFromTheFirstPhotosFolder) {
    folder.write("fotky/Vavedodov.ini", "seznam.txt\r\n255\r\n0\r\n0\r\n1\r\n1\r\n");  // red window
    folder.write("fotky/seznam.txt", "IMG_10.jpg\r\n");
    start({"fotky/IMG_2.jpg"});
    EXPECT_EQ(w->background_colour(), QColor(255, 0, 0));
    EXPECT_EQ(support::names_from_current(*w), std::vector<QString>{"IMG_2.jpg"});
    EXPECT_TRUE(messages->texts.isEmpty());
}

// Paths that name nothing readable: the game starts as with an empty list,
// with the settings of the start folder and no message. Without any path it
// reads its list file as ever.
TEST_F(CommandLine, NothingReadableGivesAnEmptyListNoPathGivesTheListFile) {
    folder.write("Vavedodov.ini", "seznam.txt\r\n32768\r\n0\r\n0\r\n1\r\n1\r\n");  // green window
    folder.write("seznam.txt", "fotky/IMG_10.jpg\r\n");
    start({"chybí.jpg", "fotky/prázdná složka"});
    EXPECT_EQ(w->background_colour(), QColor(0, 128, 0));
    EXPECT_EQ(support::names_from_current(*w), std::vector<QString>{"Bez obrázku"});
    play_chooser(*w);
    EXPECT_FALSE(support::game_has_picture(*w));
    EXPECT_TRUE(messages->texts.isEmpty());

    start({});
    EXPECT_EQ(support::names_from_current(*w), std::vector<QString>{"IMG_10.jpg"});
}

// A path named that gives no picture has its line on the error output,
// with the settings calling for no message and for one alike (whose own
// reason follows); the player sees the settings' message alone.
TEST_F(CommandLine, EachPathThatGivesNoPictureHasItsLineOnTheErrorOutput) {
    for (const bool faulty : {false, true}) {
        SCOPED_TRACE(faulty ? "faulty settings" : "no settings");
        if (faulty) folder.write("Vavedodov.ini", "seznam.txt\r\n1,0");
        messages->texts.clear();
        testing::internal::CaptureStderr();
        start({"chybí.jpg", "fotky"});
        const QString err = QString::fromStdString(support::captured_errors());
        const QStringList lines = err.split(u'\n').filter(QStringLiteral("vavedodov: "));
        ASSERT_EQ(lines.size(), faulty ? 2 : 1) << err.toStdString();
        if (faulty) {
            EXPECT_EQ(lines[1], QStringLiteral("vavedodov: Vavedodov.ini: ends before the text colour"));
        }
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("vavedodov: ") + at("chybí.jpg") + QStringLiteral(": ")))
            << lines[0].toStdString();
        EXPECT_GT(lines[0].size(), (QStringLiteral("vavedodov: ") + at("chybí.jpg") + QStringLiteral(": ")).size())
            << "no reason given";
        EXPECT_EQ(messages->texts, faulty ? QStringList{kFaulty} : QStringList{});
    }
}

// Without pictures named, a folder without settings still says so.
TEST_F(CommandLine, WithoutPathsAMissingSettingsFileIsToldAsEver) {
    start({});
    EXPECT_EQ(messages->texts, QStringList{kMissing});
}

// ------------------------------------------------------------ drops

// A drop as the window system hands it over from a file manager: enter, then
// drop, at a point of the window, offering a copy or a move.
bool drop_on(QWidget* window, QPoint at, const QMimeData& data) {
    QWindow* handle = window->windowHandle();
    if (!handle) return false;
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &enter);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;  // never a move, which deletes the files
}

std::unique_ptr<QMimeData> files(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

// The middle of a control, in the coordinates of its window.
QPoint middle_of(const QWidget* control) { return control->mapTo(control->window(), control->rect().center()); }

struct Drops : ::testing::Test {
    support::PlayFolder game;  // a.png and b.png listed, settings of factor 1
    std::unique_ptr<support::Started> s;
    void SetUp() override {
        photo(game.folder, "fotky/IMG_10.jpg", kGreen);
        photo(game.folder, "fotky/IMG_2.jpg", kBlue);
        photo(game.folder, "léto.jpg", kYellow);
        game.folder.write("poznámky.txt", "text");
        s = std::make_unique<support::Started>();
    }
    MainWindow& w() { return s->w; }
    QPoint over_board() { return middle_of(w().findChild<QWidget*>("boardArea")); }
    // A drop is looked at beside the window; its pictures open the chooser.
    void chooser_opens() { ASSERT_TRUE(QTest::qWaitFor([&] { return chooser_open(w()); }, 10000)); }
    QString at(const QString& relative) const { return game.folder.path(relative); }
};

TEST_F(Drops, APhotoOrAFolderDroppedOnTheBoardOpensTheChooserOnIt) {
    struct Case {
        QStringList dropped;
        std::vector<QString> added;
        QRgb first;
    };
    const Case cases[] = {
        {{"léto.jpg"}, {"léto.jpg"}, kYellow},
        {{"fotky"}, {"fotky/IMG_2.jpg", "fotky/IMG_10.jpg"}, kBlue},
        {{"poznámky.txt", "fotky/IMG_10.jpg", "léto.jpg"}, {"fotky/IMG_10.jpg", "léto.jpg"}, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped.join(' ').toStdString());
        s.reset();
        s = std::make_unique<support::Started>();
        QStringList paths;
        for (const QString& d : c.dropped) paths << at(d);
        EXPECT_TRUE(drop_on(&w(), over_board(), *files(paths)));
        chooser_opens();
        play_chooser(w());
        EXPECT_TRUE(near(game_colour(w()), c.first));
        // The chooser opened on the first dropped, right after the list's own entries.
        EXPECT_EQ(support::names_from_current(w()), file_names(c.added));
        EXPECT_EQ(name_back(w(), c.added.size()), "b.png");
    }
}

// The open chooser moves on to the first picture dropped on it; "<" leads
// back to the list's earlier entries.
TEST_F(Drops, AChooserOpenMovesOnToThePhotoDroppedOnIt) {
    w().open_chooser();
    PictureChooser* chooser = support::chooser_of(w());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    ASSERT_TRUE(support::wait_for_picture(*chooser));
    EXPECT_TRUE(drop_on(chooser, middle_of(support::preview_of(*chooser)), *files({at("fotky")})));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(near(centre(support::preview_picture(*chooser)), kBlue)); }, 60000));
    EXPECT_EQ(support::chooser_of(w()), chooser);  // the same chooser, stepped
    QTest::mouseClick(chooser->findChild<QPushButton*>("nextButton"), Qt::LeftButton);
    play_chooser(w());
    EXPECT_TRUE(near(game_colour(w()), kGreen));
}

// Anything but local pictures and folders: the drop is refused and nothing changes.
TEST_F(Drops, ADropOfAnythingElseDoesNothing) {
    auto text = std::make_unique<QMimeData>();
    text->setText(at("léto.jpg"));
    auto web = std::make_unique<QMimeData>();
    web->setUrls({QUrl(QStringLiteral("https://vavedodov.example/léto.jpg"))});
    const std::unique_ptr<QMimeData> refused[] = {std::move(text), std::move(web)};
    for (const auto& data : refused) EXPECT_FALSE(drop_on(&w(), over_board(), *data)) << data->formats().join(' ').toStdString();
    // Local files that are no pictures: taken in, looked at, and let go,
    // each with its reason on the error output.
    testing::internal::CaptureStderr();
    for (const char* path : {"poznámky.txt", "chybí.jpg", "prázdná složka"}) drop_on(&w(), over_board(), *files({at(path)}));
    // Drops are looked at in turn: once a photo dropped after them opens the
    // chooser, every one before it was looked at.
    drop_on(&w(), over_board(), *files({at("léto.jpg")}));
    chooser_opens();
    const QString err = QString::fromStdString(support::captured_errors());
    for (const char* path : {"poznámky.txt", "chybí.jpg", "prázdná složka"})
        EXPECT_EQ(err.split(u'\n').filter(QStringLiteral("vavedodov: ") + at(path) + QStringLiteral(": ")).size(), 1)
            << path << "\n" << err.toStdString();
    // The photo alone joined the list, right after its own entries.
    EXPECT_EQ(support::names_from_current(w()), std::vector<QString>{"léto.jpg"});
    EXPECT_EQ(name_back(w(), 1), "b.png");
}

// "Ok" plays the picture it was pressed on. A photo dropped while it waits
// for that picture's decode (slow.png, which decodes black when the test
// says) joins the list, and the next chooser opens on it, but the game is
// the picture confirmed.
TEST_F(Drops, ADropWhileOkWaitsLeavesThePictureConfirmed) {
    support::SlowPicture slow;
    s.reset();
    game.folder.list({"slow.png", "a.png"});
    MainWindow::Services services = support::test_services();
    services.decode = slow.decoder();
    s = std::make_unique<support::Started>(std::move(services));
    w().open_chooser();
    PictureChooser* chooser = support::chooser_of(w());
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // The drop's photo brings the chooser to the front: once it is active
    // again, the drop was taken, while "Ok" still waits.
    w().activateWindow();
    ASSERT_TRUE(support::active(&w()));
    EXPECT_TRUE(drop_on(&w(), over_board(), *files({at("léto.jpg")})));
    ASSERT_TRUE(support::active(chooser));
    EXPECT_EQ(w().game().board().phase, board::Phase::intro);
    slow.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().game().board().phase == board::Phase::ready; }, 10000));
    EXPECT_TRUE(near(game_colour(w()), 0x000000));
    // The next chooser opens on the photo, after the list's own entries.
    EXPECT_EQ(support::names_from_current(w()), std::vector<QString>{"léto.jpg"});
    EXPECT_EQ(name_back(w(), 1), "a.png");
}

// A drop during a game adds the photo and opens the chooser; the board, its
// count and its completion check go on as they were.
TEST_F(Drops, ADropDuringAGameLeavesTheGameAlone) {
    s->new_game();
    w().shuffle_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w().game().board().phase == board::Phase::playing; }, 10000));
    // A tile beside the hole, whichever side it is on.
    const auto movable = [&] {
        for (board::Slide d : {board::Slide::left, board::Slide::right, board::Slide::up, board::Slide::down})
            if (const int k = board::tile_sliding(w().game().board(), d)) return k;
        return 0;
    };
    s->click_tile(movable());
    const board::Board before = w().game().board();
    ASSERT_EQ(before.moves, 1u);

    EXPECT_TRUE(drop_on(&w(), over_board(), *files({at("léto.jpg")})));
    chooser_opens();
    EXPECT_EQ(w().game().board().slot, before.slot);
    EXPECT_EQ(w().game().board().moves, before.moves);
    EXPECT_EQ(w().game().board().phase, board::Phase::playing);
    EXPECT_EQ(s->counter(), "1");
    s->click_tile(movable());  // the game goes on from where it was
    EXPECT_EQ(w().game().board().moves, 2u);
    // and its completion is told as ever.
    for (int k : support::solve(w().game().board())) s->click_tile(k);
    ASSERT_TRUE(board::solved(w().game().board()));
    w().check_completion();
    EXPECT_EQ(s->messages.texts, QStringList{QStringLiteral("Obrázek je kompletní!")});
}

}  // namespace
}  // namespace shell
