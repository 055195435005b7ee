// A main window started in a game folder of its own, for the window tests.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "shell/main_window.h"
#include "tests/support/uniform.h"
#include "shell/picture_chooser.h"
#include "tests/support/window_helpers.h"
#include "shell/board_view.h"
#include "shell/views.h"

namespace support {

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
        ASSERT_NE(w.chooser(), nullptr);
        // The picture decodes beside the window; a busy machine may take longer than the chooser waits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.chooser()->previews().settled(); }, 10000));
        QTest::mouseClick(w.chooser()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed chooser goes
    }
    void click_tile(int k) {
        auto* frame = w.findChild<shell::ui::TileFrame*>(QStringLiteral("tileFrame%1").arg(k));
        ASSERT_NE(frame, nullptr);
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QString counter() const { return w.findChild<QLabel*>("moveCounter")->text(); }
};

}  // namespace support
