// A long shuffle runs between events: the window answers, tiles stay
// blocked, a new game drops it, "Konec" ends the program during it, and its
// board is the board of one go.
#include <QAccessible>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "shell/main_window.h"
#include "shell/shuffle_runner.h"
#include "tests/support/uniform.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/window_helpers.h"

namespace shell {
namespace {

using namespace std::chrono_literals;

using support::Uniform;  // numbers in [0, 1) from a fixed seed

// How long a wait for what must come may take before the test gives up: long
// enough for a busy machine, and only a broken run waits it out.
constexpr int patience_ms = 10000;

// Turns the event loop until a zero-interval timer started here has fired
// twice. A zero-interval timer started before it (a shuffle's next slice)
// fires first, and events posted before it are delivered by then: what was
// pending when this was called has run, however slow the machine.
void run_pending_events() {
    QEventLoop loop;
    QTimer marker;
    marker.setInterval(0);
    int fired = 0;
    QObject::connect(&marker, &QTimer::timeout, &loop, [&] {
        if (++fired == 2) loop.quit();
    });
    marker.start();
    loop.exec();
}

// A game folder whose shuffle factor is the largest that the settings take,
// 5e6: 1,000,000,000 draws, many seconds of work.
struct HugeFactorFolder {
    support::GameFolder folder;
    HugeFactorFolder() {
        folder.picture("a.png", {0xff0000, 0x00ff00});
        folder.list({"a.png"});
        folder.settings("12632256\r\n0\r\n0\r\n1\r\n5e6\r\n");
    }
};

struct HugeShuffle : ::testing::Test {
    HugeFactorFolder folder;
    support::MessageRecorder messages;
    std::shared_ptr<std::uint64_t> draws = std::make_shared<std::uint64_t>(0);  // made so far
    MainWindow w{shell::read_startup(), counting_services()};

    MainWindow::Services counting_services() const {
        MainWindow::Services s = MainWindow::default_services();
        s.shuffle_sources = [draws = draws] {
            return std::function<double()>([draws, next = Uniform(5)]() mutable {
                ++*draws;
                return next();
            });
        };
        return s;
    }

    void SetUp() override {
        w.show_centred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.open_chooser();
        ok();
        ASSERT_EQ(w.game().board().phase, board::Phase::ready);
        w.shuffle_clicked();
    }
    void ok() { support::press_ok(support::chooser_of(w)); }
    bool curtain_shown() const { return w.findChild<QWidget*>("curtain")->isVisible(); }
    // The progress the curtain shows; empty while it shows none.
    QString progress() const {
        auto* label = w.findChild<QLabel*>("progress");
        return label && label->isVisible() ? label->text() : QString();
    }
    // Whether draws are still being made: some come while events are handled.
    bool drawing() const {
        const std::uint64_t before = *draws;
        return QTest::qWaitFor([&] { return *draws != before; }, patience_ms);
    }
};

TEST_F(HugeShuffle, RunsBetweenEventsWithItsProgressOnTheCurtain) {
    EXPECT_EQ(w.game().board().phase, board::Phase::shuffling);  // the click returned with the draws under way
    EXPECT_TRUE(curtain_shown());
    // The button went as the draws went on, handing the board the focus,
    // read without a place while covered.
    auto* board = w.findChild<QWidget*>("boardArea");
    EXPECT_FALSE(w.findChild<QWidget*>("shuffleButton")->isVisible());
    EXPECT_EQ(w.focusWidget(), board);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(board)->text(QAccessible::Description).isEmpty());

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    // The draws run in slices with events between them, not in one go: a
    // timer of the window ticks while they go on. (Counted from here, not up
    // to the progress, which a machine that holds the test up for 300 ms
    // shows at once.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, patience_ms));
    EXPECT_EQ(w.game().board().phase, board::Phase::shuffling);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !progress().isEmpty(); }, patience_ms));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Míchám… \\d{1,2} %$")).match(progress()).hasMatch())
        << progress().toStdString();
    auto* progress = w.findChild<QLabel*>("progress");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->parentWidget()->objectName(), "curtain");

    // The player's clicks change nothing while the curtain is down.
    const board::Board before = w.game().board();
    for (int k = 1; k <= 16; ++k) support::click_tile(w, k);
    EXPECT_EQ(w.game().board().slot, before.slot);
    EXPECT_EQ(w.game().board().moves, before.moves);
    EXPECT_TRUE(drawing());
    EXPECT_EQ(w.game().board().phase, board::Phase::shuffling);
}

TEST_F(HugeShuffle, ANewGameDropsIt) {
    ASSERT_TRUE(drawing());  // the draws go on from the event loop
    w.open_chooser();
    ok();
    EXPECT_FALSE(curtain_shown());
    EXPECT_EQ(w.game().board().phase, board::Phase::ready);
    EXPECT_TRUE(board::solved(w.game().board()));
    EXPECT_TRUE(w.findChild<QWidget*>("shuffleButton")->isVisible());
    const board::Board after = w.game().board();
    const std::uint64_t drawn = *draws;
    run_pending_events();  // a slice still due would draw here
    EXPECT_EQ(*draws, drawn);
    EXPECT_EQ(w.game().board().slot, after.slot);
    EXPECT_TRUE(progress().isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(HugeShuffle, KonecEndsTheProgramDuringIt) {
    QTimer::singleShot(50, &w, [this] { w.quit(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);  // the event loop ran, and ended
    const std::uint64_t drawn = *draws;
    run_pending_events();  // a slice still due would draw here
    EXPECT_EQ(*draws, drawn);
    EXPECT_FALSE(w.isVisible());
}

// However the draws are cut into slices, the runner makes the draws of one
// go: the same source gives the same board.
TEST(ShuffleRunner, SlicesGiveTheBoardOfOneGo) {
    constexpr double factor = 100;  // 20,000 draws
    board::Board whole;
    board::new_game(whole);
    Uniform one_go(77);
    board::shuffle(whole, factor, one_go);

    // Each draw takes 5 microseconds, 100 ms in all: the draws need several slices.
    Uniform slow(77);
    const auto next = [&slow] {
        const auto until = std::chrono::steady_clock::now() + 5us;
        while (std::chrono::steady_clock::now() < until) {}
        return slow();
    };
    board::Board b;
    board::new_game(b);
    ShuffleRunner runner;
    int done = 0;
    int told = 0;  // progress after a slice that left draws to make
    const board::Shuffle draws = board::start_shuffle(b, factor);
    runner.start(b, draws, next, [&](int, bool) { ++told; }, [&] { ++done; });
    EXPECT_EQ(done, 0);  // more than one slice: the rest runs from the event loop
    EXPECT_GE(told, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done > 0; }, 20000));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(b.slot, whole.slot);
    EXPECT_EQ(b.hole, whole.hole);
    EXPECT_EQ(b.phase, board::Phase::playing);
    EXPECT_EQ(slow(), one_go());  // no draw more, none less
}

}  // namespace
}  // namespace shell
