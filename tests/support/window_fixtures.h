// A main window started in a game folder of its own, for the window tests.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "shell/main_window.h"
#include "tests/support/open_windows.h"
#include "tests/support/uniform.h"
#include "shell/picture_chooser.h"
#include "tests/support/window_helpers.h"
#include "shell/board_view.h"
#include "shell/views.h"

namespace support {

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

// The draws a shuffle of w makes, which its factor gives (200 a unit): a
// new game on the chooser's picture, shuffled from a source that counts.
// Leaves the game playing, and the source counting.
inline std::uint64_t shuffle_draws(shell::MainWindow& w) {
    auto draws = std::make_shared<std::uint64_t>(0);
    w.set_shuffle_source([draws] {
        return std::function<double()>([draws] {
            ++*draws;
            return 0.0;
        });
    });
    if (!chooser_of(w)) w.open_chooser();
    press_ok(chooser_of(w));
    w.shuffle_clicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.game().phase == board::Phase::playing; }, 10000));
    return *draws;
}

// A game folder with two pictures (a.png in four quadrants red, green, blue,
// yellow; b.png) and the given settings items.
struct Game {
    GameFolder folder;
    explicit Game(const QByteArray& items = "12632256\r\n8421504\r\n0\r\n1\r\n1\r\n") {
        folder.picture("a.png", {0xff0000, 0x00ff00, 0x0000ff, 0xffff00});
        folder.picture("b.png", {0x000000, 0xffffff});
        folder.list({"a.png", "b.png"});
        folder.settings(items);
    }
};

// Starts the window in the current folder and shows it. Its shuffles draw
// from fixed seeds, 1, 2, 3 ... in turn, so that every run plays the same games.
struct Started {
    MessageRecorder messages;
    shell::MainWindow w{shell::read_startup()};
    Started() {
        w.set_shuffle_source([seed = std::make_shared<std::uint64_t>(0)] {
            return std::function<double()>(Uniform(++*seed));
        });
        w.show_centred();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // The chooser's Ok on the current entry.
    void new_game() {
        w.open_chooser();
        press_ok(chooser_of(w));
    }
    void click_tile(int k) {
        auto* frame = w.findChild<shell::ui::TileFrame*>(QStringLiteral("tileFrame%1").arg(k));
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QString counter() const { return w.findChild<QLabel*>("moveCounter")->text(); }
};

}  // namespace support
