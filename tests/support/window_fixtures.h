// A main window started in a game folder of its own, for the window tests.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "shell/main_window.h"
#include "tests/support/open_windows.h"
#include "tests/support/uniform.h"
#include "tests/support/view_pixels.h"
#include "shell/picture_chooser.h"
#include "tests/support/window_helpers.h"
#include "shell/board_view.h"
#include "shell/twips.h"
#include "shell/views.h"

namespace support {

// The board of w.
inline shell::ui::BoardView* board_of(const shell::MainWindow& w) {
    auto* board = w.findChild<shell::ui::BoardView*>("boardArea");
    EXPECT_NE(board, nullptr);
    return board;
}

// The square where tile k (1..16) of w stands now, in its board's coordinates.
inline QRect tile_square(const shell::MainWindow& w, int k) {
    return board_of(w)->cell_rect(w.game().board().slot[std::size_t(k)] - 1);
}

// What the board shows of the game's picture while every tile is home: the
// picture area from tile 1's corner, the hole's square in the tile colour.
inline QImage board_picture(const shell::MainWindow& w) {
    shell::ui::BoardView* board = board_of(w);
    const QRect area(board->cell_rect(0).topLeft(), QSize(shell::ui::kBoardPixels, shell::ui::kBoardPixels));
    return board->grab(area).toImage();
}

// True when the game has a picture: the preview beside the board shows it.
inline bool game_has_picture(const shell::MainWindow& w) {
    auto* preview = w.findChild<QWidget*>("client")->findChild<shell::ui::ImageView*>("preview");
    EXPECT_NE(preview, nullptr);
    return preview && shows_picture(*preview);
}

// A click near the top left corner of tile k's square.
inline void click_tile(shell::MainWindow& w, int k) {
    QTest::mouseClick(board_of(w), Qt::LeftButton, {}, tile_square(w, k).topLeft() + QPoint(5, 5));
}

// Plays the chooser's picture with "Ok", once it is decoded.
inline void press_ok(shell::PictureChooser* chooser) {
    ASSERT_NE(chooser, nullptr);
    QPointer<shell::PictureChooser> open = chooser;
    QTest::mouseClick(chooser->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // The picture decodes beside the window; a busy machine may take a while.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 60000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed chooser goes
}

// What the chooser's preview tells once its picture shows: the picture's
// file name, or "Bez obrázku".
inline QString shown_name(const shell::PictureChooser& chooser) {
    EXPECT_TRUE(wait_for_picture(chooser));
    return preview_of(chooser)->accessibleName();
}

// The names the chooser shows from the list's current entry to its last, one
// ">" at a time (a step past the end shows the last again); opens the
// chooser if it is closed, and leaves it open on the last entry.
inline std::vector<QString> names_from_current(shell::MainWindow& w) {
    if (!chooser_of(w)) w.open_chooser();
    std::vector<QString> names;
    shell::PictureChooser* chooser = chooser_of(w);
    if (!chooser) {
        ADD_FAILURE() << "no chooser";
        return names;
    }
    auto* next = chooser->findChild<QPushButton*>("nextButton");
    for (QString name = shown_name(*chooser); names.size() < 1000 && (names.empty() || name != names.back());
         name = shown_name(*chooser)) {
        names.push_back(name);
        QTest::mouseClick(next, Qt::LeftButton);
    }
    return names;
}

// A window's services whose shuffles count their draws, each of which
// draws tile 1.
struct CountedDraws {
    std::shared_ptr<std::uint64_t> made = std::make_shared<std::uint64_t>(0);
    shell::MainWindow::Services services() const {
        shell::MainWindow::Services s = shell::MainWindow::default_services();
        s.shuffle_sources = [made = made] {
            return std::function<double()>([made] {
                ++*made;
                return 0.0;
            });
        };
        return s;
    }
};

// The draws a shuffle of w makes, which its factor gives (200 a unit): a
// new game on the chooser's picture, shuffled from draws, which w was made
// with. Leaves the game playing.
inline std::uint64_t shuffle_draws(shell::MainWindow& w, const CountedDraws& draws) {
    if (!chooser_of(w)) w.open_chooser();
    press_ok(chooser_of(w));
    const std::uint64_t before = *draws.made;
    w.shuffle_clicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.game().board().phase == board::Phase::playing; }, 10000));
    return *draws.made - before;
}

// A window's services as the window tests use them: the shuffles draw from
// fixed seeds, 1, 2, 3 ... in turn, so that every run plays the same games,
// and the web address is recorded in opened instead of being opened.
inline shell::MainWindow::Services test_services(std::shared_ptr<std::vector<QUrl>> opened = nullptr) {
    shell::MainWindow::Services s = shell::MainWindow::default_services();
    s.shuffle_sources = [seed = std::make_shared<std::uint64_t>(0)] {
        return std::function<double()>(Uniform(++*seed));
    };
    s.open_url = [opened = std::move(opened)](const QUrl& u) {
        if (opened) opened->push_back(u);
        return opened != nullptr;
    };
    return s;
}

// A game folder with two pictures (a.png in four quadrants red, green, blue,
// yellow; b.png) and the given settings items.
struct PlayFolder {
    GameFolder folder;
    explicit PlayFolder(const QByteArray& items = "12632256\r\n8421504\r\n0\r\n1\r\n1\r\n") {
        folder.picture("a.png", {0xff0000, 0x00ff00, 0x0000ff, 0xffff00});
        folder.picture("b.png", {0x000000, 0xffffff});
        folder.list({"a.png", "b.png"});
        folder.settings(items);
    }
};

// Starts the window in the current folder with the given services (by
// default test_services, the web address recorded in opened) and shows it.
struct Started {
    MessageRecorder messages;
    std::shared_ptr<std::vector<QUrl>> opened = std::make_shared<std::vector<QUrl>>();
    shell::MainWindow w;
    explicit Started(std::optional<shell::MainWindow::Services> services = std::nullopt)
        : w(shell::read_startup(), services ? std::move(*services) : test_services(opened)) {
        w.show_centred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // The chooser's Ok on the current entry.
    void new_game() {
        w.open_chooser();
        press_ok(chooser_of(w));
    }
    void click_tile(int k) { support::click_tile(w, k); }
    QString counter() const { return w.findChild<QLabel*>("moveCounter")->text(); }
};

}  // namespace support
