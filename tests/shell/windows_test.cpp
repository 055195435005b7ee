// The picture chooser and the about box, driven through the main window.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/main_window.h"
#include "shell/picture_chooser.h"
#include "shell/about_box.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/window_helpers.h"
#include "shell/board_view.h"
#include "shell/views.h"

namespace shell {
namespace {

const QString kSolved = QStringLiteral("Obrázek je kompletní!");

// Lets closed windows be discarded.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QColor pixel_colour(const QImage& img) { return img.isNull() ? QColor() : QColor(img.pixel(img.width() / 4, img.height() / 4)); }

struct Chooser : ::testing::Test {
    // Pictures: red, missing, green, blue; the second entry names no file.
    // Window 0x008080, factor 0.
    support::ChooserFolder folder{{"red.png", "missing.png", "green.png", "blue.png"}, "32896\r\n0\r\n255\r\n1\r\n0\r\n"};
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<support::MessageRecorder> messages;

    void SetUp() override { start(); }
    void start() {
        messages.reset();
        w.reset();
        messages = std::make_unique<support::MessageRecorder>();
        w = std::make_unique<MainWindow>(shell::read_startup());
        w->show_centred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    PictureChooser* open() {
        w->open_chooser();
        wait_for_pictures();
        return support::chooser_of(*w);
    }
    void press(const char* name) {
        ASSERT_NE(support::chooser_of(*w), nullptr);
        QTest::mouseClick(support::chooser_of(*w)->findChild<QPushButton*>(name), Qt::LeftButton);
        wait_for_pictures();
    }
    // Pictures decode beside the window; a busy machine may take longer than
    // the chooser waits for them.
    void wait_for_pictures() {
        const PictureChooser* chooser = support::chooser_of(*w);
        EXPECT_TRUE(!chooser || support::wait_for_picture(*chooser));
    }
    QColor preview() const { return pixel_colour(support::preview_picture(*support::chooser_of(*w))); }
    QColor game_picture() const {
        return pixel_colour(support::board_picture(*w));
    }
    // The main window's thumbnail of the game's picture, beside the board.
    ui::ImageView* thumbnail() const { return w->findChild<QWidget*>("client")->findChild<ui::ImageView*>("preview"); }
};

TEST_F(Chooser, StepsThroughTheListSkippingPicturesThatFail) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(preview(), QColor(255, 0, 0));
    press("previousButton");  // "<" at the first entry shows it again
    EXPECT_EQ(preview(), QColor(255, 0, 0));
    press("nextButton");  // onto the missing picture: the preview keeps red
    EXPECT_EQ(preview(), QColor(255, 0, 0));
    EXPECT_TRUE(messages->texts.isEmpty());
    press("nextButton");  // one step on from the missing picture, not two
    EXPECT_EQ(preview(), QColor(0, 255, 0));
    press("nextButton");
    press("nextButton");  // ">" at the last entry stays there
    EXPECT_EQ(preview(), QColor(0, 0, 255));
    // The main window's thumbnail is the chooser's no business: no game yet.
    EXPECT_FALSE(support::shows_picture(*thumbnail()));
    EXPECT_EQ(thumbnail()->accessibleName(), QStringLiteral("Bez obrázku"));
}

TEST_F(Chooser, OkOnAFailedEntryPlaysThePictureShownBefore) {
    open();
    press("nextButton");  // missing.png
    press("okButton");
    settle();
    EXPECT_EQ(support::chooser_of(*w), nullptr);
    EXPECT_EQ(game_picture(), QColor(255, 0, 0));
    // The next opening starts from the failed entry; ">" goes on from it.
    open();
    EXPECT_FALSE(support::shows_picture(*support::preview_of(*support::chooser_of(*w))));  // nothing could be shown at opening
    press("nextButton");
    EXPECT_EQ(preview(), QColor(0, 255, 0));
}

TEST_F(Chooser, CopiesTheMainWindowsColours) {
    PictureChooser* c = open();
    const QColor teal(0x80, 0x80, 0x00);  // 32896 = 0x008080 as 0x00BBGGRR
    EXPECT_EQ(c->palette().color(QPalette::Window), teal);
    for (const char* b : {"okButton", "previousButton", "nextButton"})
        EXPECT_EQ(c->findChild<QWidget*>(b)->palette().color(QPalette::Button), teal) << b;
    EXPECT_EQ(QColor(support::pixel_at(c->findChild<QWidget*>("previewOutline"), {0, 0})), QColor(Qt::black));  // never the settings' colour
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Zvolení obrázku"));
    EXPECT_TRUE(c->windowFlags() & Qt::Tool);
    EXPECT_FALSE(c->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Chooser, OneChooserAtATimeKeepsItsPreview) {
    PictureChooser* first = open();
    press("nextButton");
    press("nextButton");  // green
    EXPECT_EQ(open(), first);
    EXPECT_EQ(preview(), QColor(0, 255, 0));
    EXPECT_EQ(w->findChildren<PictureChooser*>().size(), 1);  // a dialog of the main window
}

TEST_F(Chooser, TwoWholeGamesOnTwoPictures) {
    for (const QColor& colour : {QColor(255, 0, 0), QColor(0, 255, 0)}) {
        open();
        while (preview() != colour) press("nextButton");
        press("okButton");
        settle();
        EXPECT_EQ(game_picture(), colour);
        EXPECT_EQ(pixel_colour(support::shown_image(*thumbnail())), colour);
        QTest::mouseClick(w->findChild<QPushButton*>("shuffleButton"), Qt::LeftButton);  // shuffle, factor 0
        support::click_tile(*w, 15);
        support::click_tile(*w, 15);
        EXPECT_EQ(w->findChild<QLabel*>("moveCounter")->text(), "2");
        w->check_completion();
    }
    EXPECT_EQ(messages->texts, (QStringList{kSolved, kSolved}));
    EXPECT_FALSE(w->findChild<QWidget*>("introFrame")->isVisible());
}

TEST_F(Chooser, ANewGameDuringPlayDropsItWithoutAWord) {
    open();
    press("okButton");
    w->shuffle_clicked();
    support::click_tile(*w, 15);
    ASSERT_FALSE(board::solved(w->game().board()));
    open();  // the main window and its board stay usable while the chooser is open
    support::click_tile(*w, 15);
    EXPECT_EQ(w->findChild<QLabel*>("moveCounter")->text(), "2");
    support::click_tile(*w, 12);
    press("okButton");
    EXPECT_TRUE(board::solved(w->game().board()));
    EXPECT_FALSE(w->findChild<QWidget*>("moveCounter")->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>("moveCounter")->text(), "0");
    EXPECT_TRUE(w->findChild<QWidget*>("shuffleButton")->isVisible());
    w->check_completion();
    EXPECT_TRUE(messages->texts.isEmpty());
}

TEST_F(Chooser, AnEmptyListGivesAGameWithNoPicture) {
    folder.list({});
    start();
    open();
    EXPECT_FALSE(support::shows_picture(*support::preview_of(*support::chooser_of(*w))));
    press("previousButton");
    press("nextButton");
    EXPECT_EQ(support::shown_name(*support::chooser_of(*w)), QStringLiteral("Bez obrázku"));  // no entry to step to
    press("okButton");
    EXPECT_FALSE(support::game_has_picture(*w));
    EXPECT_TRUE(w->findChild<QWidget*>("shuffleButton")->isVisible());
}

struct About : Chooser {
    AboutBox* open_about() {
        w->open_about_box();
        return support::about_box_of(*w);
    }
};

TEST_F(About, CopiesColoursAndKeepsItsOwn) {
    AboutBox* a = open_about();
    ASSERT_NE(a, nullptr);
    const QColor teal(0x80, 0x80, 0x00);
    EXPECT_EQ(a->palette().color(QPalette::Window), teal);
    EXPECT_EQ(a->findChild<QWidget*>("okButton")->palette().color(QPalette::Button), teal);
    for (const char* l : {"makers", "releaseNote", "copyright", "email"})
        EXPECT_EQ(a->findChild<QWidget*>(l)->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << l;
    EXPECT_EQ(a->findChild<QWidget*>("version")->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(QColor(support::pixel_at(a->findChild<QWidget*>("separator"), {0, 0})), QColor(Qt::black));  // never the settings' colour
    EXPECT_EQ(a->windowTitle(), QStringLiteral("O hře Vavedodov"));
    EXPECT_EQ(open_about(), a);  // one box at a time
}

TEST_F(About, EnterAndEscCloseTheBox) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        AboutBox* a = open_about();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(a));
        QTest::keyClick(a->findChild<QWidget*>("okButton"), key);
        settle();
        EXPECT_EQ(support::about_box_of(*w), nullptr) << key;
    }
}

TEST_F(About, KonecClosesEveryWindow) {
    open();
    open_about();
    QPointer<PictureChooser> chooser = support::chooser_of(*w);
    QPointer<AboutBox> about = support::about_box_of(*w);
    w->quit();
    settle();
    EXPECT_TRUE(chooser.isNull());
    EXPECT_TRUE(about.isNull());
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace shell
