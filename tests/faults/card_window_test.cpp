// The windows on a card that stops answering: the game folder is on the
// card, and every read of one photo from its middle on never returns. The
// chooser steps past that photo to the others and shows them, a game is
// played meanwhile, and Ctrl+Q ends the window's event loop at once, with
// "Ok" still waiting for the photo. Nothing on the window's side waits for
// the read; the card lets it go only once the test is done.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/faults/card.h"
#include "tests/faults/game_files.h"
#include "shell/picture_chooser.h"
#include "shell/views.h"
#include "tests/support/window_fixtures.h"

namespace {

using shell::MainWindow;
using shell::PictureChooser;
namespace ui = shell::ui;

const QString kComplete = QStringLiteral("Obrázek je kompletní!");

class HungCard : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(source_.isValid() && mount_point_.isValid());
        std::uint32_t seed = 20;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
            write(name, game_files::camera_photo(320, 240, seed += 2));
        write("Vavedodov.ini", game_files::settings);
        write("seznam.txt", "a.jpg\r\nb.jpg\r\nc.jpg\r\nd.jpg\r\n");
        card_ = std::make_unique<faults::Card>(source_.path(), mount_point_.path());
        if (!card_->mounted()) GTEST_SKIP() << "no card can be mounted here: " << card_->why();
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(mount_point_.path()));
    }
    void TearDown() override {
        started_.reset();
        if (!previous_.isEmpty()) QDir::setCurrent(previous_);
        if (card_) card_->release();
    }

    void write(const char* name, const std::string& bytes) {
        QFile f(source_.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    qint64 half_of(const char* name) const { return QFileInfo(source_.filePath(name)).size() / 2; }

    MainWindow& w() { return started_->w; }
    PictureChooser* chooser() {
        for (PictureChooser* c : w().findChildren<PictureChooser*>())
            if (c->isVisible()) return c;
        return nullptr;
    }
    void click(const char* button) {
        ASSERT_NE(chooser(), nullptr);
        QTest::mouseClick(chooser()->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // The chooser's preview is named after a photo once the photo itself
    // shows. A minute tells a chooser held up from a slow one.
    bool shows(const char* name) {
        return QTest::qWaitFor([&] {
            PictureChooser* c = chooser();
            return c && c->findChild<ui::ImageView*>(QStringLiteral("preview"))->accessibleName() == name;
        }, 60000);
    }
    void open_chooser() {
        ASSERT_TRUE(support::active(&w()));
        QTest::keyClick(&w(), Qt::Key_N, Qt::ControlModifier);
        ASSERT_NE(chooser(), nullptr);
    }

    QTemporaryDir source_;
    QTemporaryDir mount_point_;
    QString previous_;
    std::unique_ptr<faults::Card> card_;  // outlives the window, which never waits for it
    std::unique_ptr<support::Started> started_;
};

TEST_F(HungCard, TheWindowsGoOnAndQuitWithoutWaitingForTheRead) {
    card_->hang_from("b.jpg", half_of("b.jpg"));
    started_ = std::make_unique<support::Started>();
    open_chooser();
    ASSERT_TRUE(shows("a.jpg"));
    // The chooser reads b.jpg ahead, and the read stops answering mid-file.
    const std::string hold = card_->wait_for_hold();
    EXPECT_EQ(hold.substr(0, hold.find(' ')), "b.jpg");
    EXPECT_GT(std::stoll(hold.substr(hold.find(' ') + 1)), 0);

    // Past b.jpg to the others and back, each shown.
    click("nextButton");  // b.jpg: not shown, never
    click("nextButton");
    EXPECT_TRUE(shows("c.jpg"));
    click("nextButton");
    EXPECT_TRUE(shows("d.jpg"));
    click("previousButton");
    EXPECT_TRUE(shows("c.jpg"));
    click("previousButton");
    click("previousButton");
    ASSERT_TRUE(shows("a.jpg"));

    // A game on a.jpg, played to its end.
    click("okButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser() && w().game().phase == board::Phase::ready; }, 60000));
    QTest::mouseClick(w().findChild<QPushButton*>(QStringLiteral("shuffleButton")), Qt::LeftButton);
    ASSERT_EQ(w().game().phase, board::Phase::playing);
    for (int k : support::solve(w().game())) started_->click_tile(k);
    w().check_completion();
    EXPECT_EQ(started_->messages.texts, QStringList{kComplete});

    // "Ok" on b.jpg waits for its picture; Ctrl+Q does not.
    open_chooser();
    ASSERT_TRUE(shows("a.jpg"));
    click("nextButton");
    click("okButton");
    ASSERT_NE(chooser(), nullptr);
    EXPECT_FALSE(chooser()->isEnabled());  // waiting
    QTimer::singleShot(0, &w(), [this] { QTest::keyClick(&w(), Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0);  // the window's event loop, as main() runs it, has ended
    EXPECT_FALSE(w().isVisible());
    started_.reset();  // the window goes, and does not wait either
}

}  // namespace
