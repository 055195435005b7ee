// The board at a fractional screen scale (QT_SCALE_FACTOR, set by the test
// runner): no seam of the hole's colour shows between tiles.
#include <QTest>
#include <gtest/gtest.h>

#include "shell/about_box.h"
#include "shell/builtin.h"
#include "tests/support/window_fixtures.h"

namespace shell {
namespace {

// Pixels of exactly the colour c.
qsizetype count(const QImage& img, QRgb c) {
    qsizetype n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xffffff) == (c & 0xffffff);
    return n;
}

TEST(Scale, OnlyTheHoleShowsTheTileColour) {
    support::GameFolder folder;
    // A picture without the tile colour, green, in it; the tiles are green.
    folder.picture("p.png", {0xff0000, 0x0000ff, 0xffff00, 0xff00ff}, {333, 333});
    folder.list({"p.png"});
    folder.settings("12632256\r\n65280\r\n0\r\n1\r\n1\r\n");
    support::Started s;
    const qreal dpr = s.w.devicePixelRatioF();
    ASSERT_NE(dpr, 1.0) << "run with QT_SCALE_FACTOR set";
    const qsizetype hole = qRound(120 * dpr) * qRound(120 * dpr);
    QWidget* client = s.w.findChild<QWidget*>("client");
    s.new_game();
    EXPECT_EQ(count(client->grab().toImage(), 0x00ff00), hole) << "ready, at " << dpr;
    while (true) {
        s.w.shuffle_clicked();
        if (!board::solved(s.w.game().board())) break;
        s.new_game();  // the shuffle led home; the button shows again only in a new game
    }
    EXPECT_EQ(count(client->grab().toImage(), 0x00ff00), hole) << "shuffled, at " << dpr;
    const int k = board::tile_sliding(s.w.game().board(), board::Slide::left);
    s.click_tile(k ? k : board::tile_sliding(s.w.game().board(), board::Slide::right));
    EXPECT_EQ(count(client->grab().toImage(), 0x00ff00), hole) << "after a move, at " << dpr;
}

}  // namespace

namespace {

// On a screen of more than one pixel a point the built-in pictures are the
// ones drawn at twice the size, shown at the same size in points.
TEST(Scale, BuiltInPicturesAreDrawnForTheDenseScreen) {
    const builtin::Pictures p = shell::read_startup().pictures;
    for (const auto& [picture, points] : {std::pair{&p.icon, QSize(32, 32)}, std::pair{&p.intro, QSize(480, 480)},
                                          std::pair{&p.link, QSize(88, 31)}}) {
        EXPECT_EQ(picture->size(), points * 2);
        EXPECT_EQ(picture->deviceIndependentSize().toSize(), points);
    }
    support::GameFolder folder;
    support::Started s;
    auto* intro = s.w.findChild<ui::ImageView*>("introImage");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->size(), QSize(480, 480));
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// Each window opens within the screen's available area, its top left corner
// first: at a scale where the window is larger than the area, centring would
// put its title bar and menu off the screen.
TEST(Scale, EachWindowOpensWithinTheScreen) {
    support::GameFolder folder;
    folder.picture("p.png", {0xff0000});
    folder.list({"p.png"});
    folder.settings("12632256\r\n65280\r\n0\r\n1\r\n1\r\n");
    support::Started s;
    const QRect area = s.w.screen()->availableGeometry();
    const auto within = [&](QWidget* window, const char* name) {
        ASSERT_NE(window, nullptr) << name;
        const QRect frame = window->frameGeometry();
        EXPECT_GE(frame.left(), area.left()) << name;
        EXPECT_GE(frame.top(), area.top()) << name;
        if (frame.width() <= area.width()) {
            EXPECT_LE(frame.right(), area.right()) << name;
        }
        if (frame.height() <= area.height()) {
            EXPECT_LE(frame.bottom(), area.bottom()) << name;
        }
    };
    within(&s.w, "main window");
    s.w.open_chooser();
    within(support::chooser_of(s.w), "chooser");
    support::press_ok(support::chooser_of(s.w));
    s.w.open_about_box();
    within(s.w.findChild<AboutBox*>(), "about box");
}

}  // namespace
}  // namespace shell
