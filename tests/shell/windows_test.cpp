// The picture chooser and the about box, driven through the main window.
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "form1.h"
#include "form2.h"
#include "frmabout.h"
#include "support.h"
#include "views.h"

namespace {

const QString kSolved = QStringLiteral("Obrázek je kompletní!");

// Lets closed windows be discarded.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

QColor pixel_colour(const QImage& img) { return img.isNull() ? QColor() : QColor(img.pixel(img.width() / 4, img.height() / 4)); }

struct Chooser : ::testing::Test {
    support::GameFolder folder;
    std::unique_ptr<Form1> w;
    std::unique_ptr<support::MessageRecorder> messages;

    // Pictures: red, missing, green, blue; the second entry names no file.
    void SetUp() override {
        folder.picture("red.png", {0xff0000});
        folder.picture("green.png", {0x00ff00});
        folder.picture("blue.png", {0x0000ff});
        folder.list({"red.png", "missing.png", "green.png", "blue.png"});
        folder.settings("32896\r\n0\r\n255\r\n1\r\n0\r\n");  // window 0x008080, factor 0
        start();
    }
    void start() {
        messages.reset();
        w.reset();
        w = std::make_unique<Form1>();
        messages = std::make_unique<support::MessageRecorder>(w.get());
        w->Form_Load();
        w->show_centred();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    Form2* open() {
        w->newgame_Click();
        wait_for_pictures();
        return w->chooser();
    }
    void press(const char* name) {
        ASSERT_NE(w->chooser(), nullptr);
        QTest::mouseClick(w->chooser()->findChild<QPushButton*>(name), Qt::LeftButton);
        wait_for_pictures();
    }
    // Pictures decode beside the window; a busy machine may take longer than
    // the chooser waits for them.
    void wait_for_pictures() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->chooser() || w->chooser()->previews().settled(); }, 10000));
    }
    QColor preview() const { return pixel_colour(w->chooser()->preview()); }
    QColor game_picture() const {
        return pixel_colour(w->findChild<ui::ImageView*>("pole1obr")->picture().toImage());
    }
    std::ptrdiff_t current() const { return w->panel().seznam_obrazku.current(); }
};

TEST_F(Chooser, StepsThroughTheListSkippingPicturesThatFail) {
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(preview(), QColor(255, 0, 0));
    press("Command2");  // "<" at the first entry shows it again
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(preview(), QColor(255, 0, 0));
    press("Command3");  // onto the missing picture: the preview keeps red
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(preview(), QColor(255, 0, 0));
    EXPECT_TRUE(messages->texts.isEmpty());
    press("Command3");
    press("Command3");
    press("Command3");  // ">" at the last entry stays there
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(preview(), QColor(0, 0, 255));
    // The main window's thumbnail and current path are the chooser's no business.
    EXPECT_EQ(w->panel().pouzivany_obrazek, "red.png");
}

TEST_F(Chooser, OkOnAFailedEntryPlaysThePictureShownBefore) {
    open();
    press("Command3");  // missing.png
    press("Command1");
    settle();
    EXPECT_EQ(w->chooser(), nullptr);
    EXPECT_EQ(game_picture(), QColor(255, 0, 0));
    // The next opening starts from the failed entry; ">" goes on from it.
    open();
    EXPECT_EQ(current(), 1);
    EXPECT_TRUE(w->chooser()->preview().isNull());  // nothing could be shown at opening
    press("Command3");
    EXPECT_EQ(preview(), QColor(0, 255, 0));
}

TEST_F(Chooser, CopiesTheMainWindowsColours) {
    Form2* c = open();
    const QColor teal(0x80, 0x80, 0x00);  // 32896 = 0x008080 as 0x00BBGGRR
    EXPECT_EQ(c->palette().color(QPalette::Window), teal);
    for (const char* b : {"Command1", "Command2", "Command3"})
        EXPECT_EQ(c->findChild<QWidget*>(b)->palette().color(QPalette::Button), teal) << b;
    EXPECT_EQ(c->findChild<ui::Shape*>("Shape1")->borderColour(), w->palette().color(QPalette::WindowText));
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Zvolení obrázku"));
    EXPECT_TRUE(c->windowFlags() & Qt::Tool);
    EXPECT_FALSE(c->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Chooser, OneChooserAtATimeKeepsItsPreview) {
    Form2* first = open();
    press("Command3");
    press("Command3");  // green
    EXPECT_EQ(open(), first);
    EXPECT_EQ(preview(), QColor(0, 255, 0));
    EXPECT_TRUE(w->findChildren<Form2*>().isEmpty());  // no owner
}

TEST_F(Chooser, TwoWholeGamesOnTwoPictures) {
    for (const QColor& colour : {QColor(255, 0, 0), QColor(0, 255, 0)}) {
        open();
        while (preview() != colour) press("Command3");
        press("Command1");
        settle();
        EXPECT_EQ(game_picture(), colour);
        EXPECT_EQ(w->findChild<ui::ImageView*>("Image3")->picture().isNull(), false);
        QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);  // shuffle, factor 0
        QTest::mouseClick(w->findChild<ui::ImageView*>("pole15obr"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<ui::ImageView*>("pole15obr"), Qt::LeftButton);
        EXPECT_EQ(w->findChild<QLabel*>("pocet_tahu")->text(), "2");
        w->Timer1_Timer();
    }
    EXPECT_EQ(messages->texts, (QStringList{kSolved, kSolved}));
    EXPECT_FALSE(w->findChild<QWidget*>("logo")->isVisible());
}

TEST_F(Chooser, ANewGameDuringPlayDropsItWithoutAWord) {
    open();
    press("Command1");
    w->Command1_Click();
    QTest::mouseClick(w->findChild<ui::ImageView*>("pole15obr"), Qt::LeftButton);
    ASSERT_FALSE(board::solved(w->game()));
    open();  // the main window and its board stay usable while the chooser is open
    QTest::mouseClick(w->findChild<ui::ImageView*>("pole15obr"), Qt::LeftButton);
    EXPECT_EQ(w->findChild<QLabel*>("pocet_tahu")->text(), "2");
    QTest::mouseClick(w->findChild<ui::ImageView*>("pole12obr"), Qt::LeftButton);
    press("Command1");
    EXPECT_TRUE(board::solved(w->game()));
    EXPECT_FALSE(w->timer1_running());
    EXPECT_FALSE(w->findChild<QWidget*>("pocet_tahu")->isVisible());
    EXPECT_EQ(w->findChild<QLabel*>("pocet_tahu")->text(), "0");
    EXPECT_TRUE(w->findChild<QWidget*>("Command1")->isVisible());
    w->Timer1_Timer();
    EXPECT_TRUE(messages->texts.isEmpty());
}

TEST_F(Chooser, AnEmptyListGivesAGameWithNoPicture) {
    folder.list({});
    start();
    open();
    EXPECT_TRUE(w->chooser()->preview().isNull());
    press("Command2");
    press("Command3");
    EXPECT_EQ(current(), -1);
    press("Command1");
    EXPECT_TRUE(w->findChild<ui::ImageView*>("pole1obr")->picture().isNull());
    EXPECT_TRUE(w->findChild<QWidget*>("Command1")->isVisible());
}

struct About : Chooser {
    frmAbout* open_about() {
        w->oprogramu_Click();
        return w->about();
    }
};

TEST_F(About, CopiesColoursAndKeepsItsOwn) {
    frmAbout* a = open_about();
    ASSERT_NE(a, nullptr);
    const QColor teal(0x80, 0x80, 0x00);
    EXPECT_EQ(a->palette().color(QPalette::Window), teal);
    EXPECT_EQ(a->findChild<QWidget*>("cmdOK")->palette().color(QPalette::Button), teal);
    for (const char* l : {"Label1", "Label2", "Label3", "Label4"})
        EXPECT_EQ(a->findChild<QWidget*>(l)->palette().color(QPalette::WindowText), QColor(255, 0, 0)) << l;
    EXPECT_EQ(a->findChild<QWidget*>("lblVersion")->palette().color(QPalette::WindowText), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(a->findChild<ui::Line*>("Line1")->colour(), w->palette().color(QPalette::WindowText));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("O hře Vavedodov"));
    EXPECT_EQ(open_about(), a);  // one box at a time
}

TEST_F(About, EnterAndEscCloseTheBox) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout* a = open_about();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(a));
        QTest::keyClick(a->findChild<QWidget*>("cmdOK"), key);
        settle();
        EXPECT_EQ(w->about(), nullptr) << key;
    }
}

TEST_F(About, KonecClosesEveryWindow) {
    open();
    open_about();
    QPointer<Form2> chooser = w->chooser();
    QPointer<frmAbout> about = w->about();
    w->konec_Click();
    settle();
    EXPECT_TRUE(chooser.isNull());
    EXPECT_TRUE(about.isNull());
    EXPECT_FALSE(w->isVisible());
}

}  // namespace
