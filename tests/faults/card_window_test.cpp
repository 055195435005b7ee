// The windows on a card that stops answering: the game folder is on the
// card, and every read of one photo from its middle on never returns. The
// chooser steps past that photo to the others and shows them, a game is
// played meanwhile, and Ctrl+Q ends the window's event loop at once, with
// "Ok" still waiting for the photo. Nothing on the window's side waits for
// the read; the card lets it go only once the test is done.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>
#include <string>

#include "tests/faults/card.h"
#include "tests/faults/game_files.h"
#include "shell/builtin.h"
#include "shell/game_start.h"
#include "shell/picture_chooser.h"
#include "shell/views.h"
#include "shell/worker.h"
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
        END_UNLESS_MOUNTED(*card_);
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
    // A camera's photo at path, on a working disk (not the card).
    static void write_local(const QString& path, std::uint32_t seed) {
        QFile f(path);
        const std::string bytes = game_files::camera_photo(320, 240, seed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    }
    // The list: eight photos on the card whose reads never return (h1.jpg
    // to h8.jpg), then last, the photo at local_path.
    void list_hanging_then(const QString& local_path, std::uint32_t seed) {
        QString list;
        for (int i = 1; i <= 8; ++i) {
            const QString name = QStringLiteral("h%1.jpg").arg(i);
            write(name.toUtf8().constData(), game_files::camera_photo(320, 240, seed + std::uint32_t(i)));
            card_->hang_from(name, 0);
            list += name + QStringLiteral("\r\n");
        }
        write("seznam.txt", (list + local_path + QStringLiteral("\r\n")).toStdString());
    }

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser() && w().game().board().phase == board::Phase::ready; }, 60000));
    QTest::mouseClick(w().findChild<QPushButton*>(QStringLiteral("shuffleButton")), Qt::LeftButton);
    ASSERT_EQ(w().game().board().phase, board::Phase::playing);
    for (int k : support::solve(w().game().board())) started_->click_tile(k);
    w().check_completion();
    EXPECT_EQ(started_->messages.texts, QStringList{kComplete});

    // Back onto b.jpg.
    open_chooser();
    ASSERT_TRUE(shows("a.jpg"));
    click("nextButton");
    // The first chooser's read of b.jpg has not returned: it is not read
    // again, and the chooser says so.
    EXPECT_TRUE(shows("b.jpg se stále načítá"));
    EXPECT_TRUE(chooser()->findChild<QLabel*>(QStringLiteral("waitNote"))->isVisible());  // where the player looks
    // "Ok" waits for it, and Esc takes that back: the game under way goes on.
    const board::Board before = w().game().board();
    click("okButton");
    ASSERT_NE(chooser(), nullptr);
    QTest::keyClick(chooser(), Qt::Key_Escape);
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(w().game().board().phase, before.phase);
    EXPECT_EQ(w().game().board().moves, before.moves);
    // Then on to a photo that reads, which "Ok" plays.
    open_chooser();  // on b.jpg, stepped to last
    click("nextButton");
    ASSERT_TRUE(shows("c.jpg"));
    click("okButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser() && w().game().board().phase == board::Phase::ready; }, 60000));

    // "Ok" on b.jpg waits for its picture; Ctrl+Q does not.
    open_chooser();
    click("previousButton");
    EXPECT_TRUE(shows("b.jpg se stále načítá"));
    click("okButton");
    ASSERT_NE(chooser(), nullptr);
    QTimer::singleShot(0, &w(), [this] { QTest::keyClick(&w(), Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0);  // the window's event loop, as main() runs it, has ended
    EXPECT_FALSE(w().isVisible());
    started_.reset();  // the window goes, and does not wait either
}

// A drop as a file manager's, of local files on the main window.
bool drop_files(QWidget* window, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->windowHandle(), &drop);
    return drop.isAccepted();
}

// Eight photos on the card whose reads never return, then one on a working
// disk: every step is tried, the reads that hang hold all threads but one,
// and the local photo, stepped onto with ">", shows and plays; so does a
// local photo dropped after those steps.
TEST_F(HungCard, EightHangingPhotosStarveNoLaterRead) {
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    for (const char* name : {"local.jpg", "dropped.jpg"}) write_local(local.filePath(QString::fromLatin1(name)), 60);
    list_hanging_then(local.filePath(QStringLiteral("local.jpg")), 70);
    started_ = std::make_unique<support::Started>();
    open_chooser();
    // Each step's read is tried, until the reads that hang hold every
    // thread but one; the steps after that wait for a thread, and say so.
    const int tried = shell::Worker::kMaxThreads - 1;
    for (int i = 1; i <= 8; ++i) {
        if (i > 1) click("nextButton");
        if (i <= tried) {
            EXPECT_EQ(card_->wait_for_hold(), QStringLiteral("h%1.jpg 0").arg(i).toStdString());
        } else {
            const QString waits = QStringLiteral("h%1.jpg čeká, až se dočtou jiné obrázky").arg(i);
            EXPECT_TRUE(shows(waits.toUtf8().constData()));
        }
    }
    click("nextButton");
    ASSERT_TRUE(shows("local.jpg"));
    click("okButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser() && w().game().board().phase == board::Phase::ready; }, 60000));
    EXPECT_TRUE(support::game_has_picture(w()));

    ASSERT_TRUE(drop_files(&w(), {local.filePath(QStringLiteral("dropped.jpg"))}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser() != nullptr; }, 60000));
    ASSERT_TRUE(shows("dropped.jpg"));
    click("okButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser() && w().game().board().phase == board::Phase::ready; }, 60000));
    EXPECT_TRUE(support::game_has_picture(w()));
    EXPECT_TRUE(card_->held_reads().empty());  // none read again, none beyond the bound
}

// Start-up on the card with one of its reads never returning: the window
// shows in its intro all the same, "Nová hra" waits for the list, and once
// the read is let go, the game goes on as usual: the chooser opens on the
// list's first picture, with no message, as the settings were read whole.
TEST_F(HungCard, TheWindowShowsWhileAStartUpReadHangs) {
    ASSERT_TRUE(QDir(source_.path()).mkdir(QStringLiteral("fotky")));
    write("fotky/e.jpg", game_files::camera_photo(320, 240, 40));
    write("foto", game_files::camera_photo(320, 240, 42));  // a photo without a suffix is read to be known
    const struct {
        const char* name;
        QString held;       // on the card
        QStringList paths;  // named on the command line
        QString first;      // the chooser's first picture
    } cases[] = {
        {"the settings file", "Vavedodov.ini", {}, "a.jpg"},
        {"the list", "seznam.txt", {}, "a.jpg"},
        {"a picture named", "foto", {"foto"}, "foto"},
        {"a folder named", "fotky", {"fotky"}, "e.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::MessageRecorder messages;
        card_->hang_from(c.held, 0);
        MainWindow w(shell::builtin::read(1.0));
        shell::start_game(w, c.paths);
        const std::string hold = card_->wait_for_hold();
        EXPECT_EQ(hold, c.held.toStdString() + " 0");
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 60000));
        EXPECT_TRUE(card_->held_reads().empty());  // the window did not read it again meanwhile
        EXPECT_EQ(w.game().board().phase, board::Phase::intro);
        ASSERT_TRUE(support::active(&w));
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        // The chooser says what it waits for, and plays nothing meanwhile.
        PictureChooser* waiting = support::chooser_of(w);
        ASSERT_NE(waiting, nullptr);
        EXPECT_EQ(support::shown_name(*waiting), QStringLiteral("Seznam obrázků se stále načítá"));
        EXPECT_FALSE(waiting->findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());

        card_->serve(c.held);
        EXPECT_TRUE(QTest::qWaitFor([&] { return support::shown_name(*waiting) == c.first; }, 60000))
            << support::shown_name(*waiting).toStdString();
        EXPECT_TRUE(waiting->findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled());
        EXPECT_TRUE(messages.texts.isEmpty());
    }
}

// Ctrl+Q ends the window's event loop while the settings' read hangs, with
// the window up in its intro; nothing waits for the read.
TEST_F(HungCard, QuitsWhileTheSettingsReadHangs) {
    card_->hang_from("Vavedodov.ini", 0);
    MainWindow w(shell::builtin::read(1.0));
    shell::start_game(w, {});
    card_->wait_for_hold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 60000));
    ASSERT_TRUE(support::active(&w));
    QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(w.isVisible());
}

// A hundred steps back and forth over photos whose reads hang: no photo is
// read twice, however often it is stepped onto, a photo on a working disk
// shows after them, the threads stay within 12, and the game's process ends
// at "Konec" with the reads still held.
TEST_F(HungCard, StepsOverHangingPhotosReadNoneTwiceAndTheGameEnds) {
    QTemporaryDir local;  // a working disk
    ASSERT_TRUE(local.isValid());
    write_local(local.filePath(QStringLiteral("local.jpg")), 90);
    list_hanging_then(local.filePath(QStringLiteral("local.jpg")), 80);
    QProcess game;
    game.setWorkingDirectory(mount_point_.path());
    game.start(QStringLiteral(VAVEDODOV_HUNG_STEPS), {});
    ASSERT_TRUE(game.waitForStarted(60000));
    const bool ended = game.waitForFinished(120000);  // a process that cannot end never does
    EXPECT_TRUE(ended) << "the game did not end with its reads held";
    const std::vector<std::string> held = card_->held_reads();
    std::map<std::string, int> reads;
    for (const std::string& h : held) ++reads[h.substr(0, h.find(' '))];
    EXPECT_FALSE(held.empty());
    for (const auto& [name, count] : reads) EXPECT_EQ(count, 1) << name;
    if (!ended) {
        card_->release();
        game.waitForFinished(60000);
        return;
    }
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(game.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("last local.jpg"));  // the photo on the working disk showed
    const QStringList words = lines[1].split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 2) << lines[1].toStdString();
    EXPECT_LE(words[1].toInt(), 12) << lines[1].toStdString();
    EXPECT_GT(words[1].toInt(), 0) << lines[1].toStdString();
}

}  // namespace
