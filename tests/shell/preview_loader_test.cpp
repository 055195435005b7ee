// The chooser decodes pictures beside the windows: it answers while a slow
// picture decodes, "Ok" plays the entry stepped to last once it is decoded,
// and the neighbours of the current entry are at hand before a step.
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "shell/main_window.h"
#include "files/picture_list.h"
#include "shell/preview_loader.h"
#include "tests/support/slow_picture.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/window_helpers.h"
#include "shell/views.h"

namespace shell {
namespace {

QRgb colour_of(const QImage& image) { return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2); }

// The chooser of a main window whose slow.png decodes when the test says.
struct Previews : ::testing::Test {
    support::ChooserFolder folder;
    support::SlowPicture slow;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<support::MessageRecorder> messages;
    std::unique_ptr<QSignalSpy> shown;

    void start(const QStringList& entries) {
        folder.list(entries);
        messages = std::make_unique<support::MessageRecorder>();
        MainWindow::Services services = MainWindow::default_services();
        services.decode = slow.decoder();
        w = std::make_unique<MainWindow>(shell::read_startup(), std::move(services));
        w->show_centred();
        w->open_chooser();
        ASSERT_NE(chooser(), nullptr);
        ASSERT_TRUE(support::wait_for_picture(*chooser()));
    }
    PictureChooser* chooser() const { return support::chooser_of(*w); }
    // A click that returns as soon as the chooser does, without waiting for
    // the picture; shown counts the chooser's steps done from before it.
    void click(const char* button) {
        shown = std::make_unique<QSignalSpy>(chooser(), &PictureChooser::picture_shown);
        QTest::mouseClick(chooser()->findChild<QPushButton*>(button), Qt::LeftButton);
    }
    bool settled() const { return shown->count() > 0; }
    bool wait_settled() { return QTest::qWaitFor([&] { return settled(); }, 60000); }
    QRgb preview() const { return colour_of(support::preview_picture(*chooser())); }
    QRgb game_picture() const { return colour_of(support::board_picture(*w)); }
};

TEST_F(Previews, TheChooserAnswersWhileASlowPictureDecodes) {
    start({"red.png", "slow.png", "green.png"});
    click("nextButton");
    EXPECT_FALSE(settled());  // the click came back long before the picture
    EXPECT_EQ(preview(), qRgb(255, 0, 0));

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    // The event loop runs meanwhile: the timer ticks while the decode is
    // still under way, as it is until the test lets it end. No bound of
    // time, which a loaded machine can miss.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 10000));
    EXPECT_FALSE(settled());

    click("nextButton");  // on to green: the slow decode is dropped
    ASSERT_TRUE(wait_settled());
    EXPECT_EQ(preview(), qRgb(0, 255, 0));
    click("okButton");
    EXPECT_EQ(game_picture(), qRgb(0, 255, 0));
}

// "Ok" waits for the entry stepped to last; as that one fails, the picture of
// the step before it is played, as if each step had been decoded in turn.
TEST_F(Previews, OkPlaysTheLastPictureSteppedToOnceDecoded) {
    testing::internal::CaptureStderr();
    start({"red.png", "slow.png", "missing.png", "green.png"});
    click("nextButton");  // slow: decoding
    click("nextButton");  // missing: fails, so slow is the one to show
    EXPECT_EQ(preview(), qRgb(255, 0, 0));
    click("okButton");
    QPointer<PictureChooser> waiting = chooser();
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(w->game().board().phase, board::Phase::intro);
    slow.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.isNull() || !waiting->isVisible(); }, 60000));
    EXPECT_EQ(game_picture(), qRgb(0, 0, 0));  // the slow black picture, not red
    EXPECT_EQ(w->game().board().phase, board::Phase::ready);
    EXPECT_TRUE(messages->texts.isEmpty());
    // Without a word to the player, but the reason on the error output.
    const QString err = QString::fromStdString(support::captured_errors());
    EXPECT_GE(err.split(u'\n').filter(QStringLiteral("vavedodov: missing.png: ")).size(), 1) << err.toStdString();
    // The next chooser opens on the entry stepped to last: nothing to show, then green.
    w->open_chooser();
    ASSERT_NE(chooser(), nullptr);
    ASSERT_TRUE(support::wait_for_picture(*chooser()));
    EXPECT_FALSE(support::shows_picture(*support::preview_of(*chooser())));
    click("nextButton");
    ASSERT_TRUE(wait_settled());
    EXPECT_EQ(preview(), qRgb(0, 255, 0));
}

// An "Ok" that waits can be left: a step takes it back, and Esc closes the
// chooser; the game under way goes on as it was either way.
struct OkTakenBack : Previews, ::testing::WithParamInterface<bool> {};

TEST_P(OkTakenBack, ByAStepOrEsc) {
    const bool by_step = GetParam();
    start({"red.png", "slow.png", "green.png"});
    click("nextButton");  // slow: decoding
    click("okButton");
    QPointer<PictureChooser> waiting = chooser();
    if (by_step) {
        click("nextButton");  // green, which plays nothing by itself
        ASSERT_TRUE(wait_settled());
        EXPECT_EQ(preview(), qRgb(0, 255, 0));
    } else {
        QTest::keyClick(waiting, Qt::Key_Escape);
        EXPECT_TRUE(waiting.isNull() || !waiting->isVisible());
    }
    slow.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.ended(QStringLiteral("slow.png")) == 1; }, 60000));
    // Its outcome, had it been delivered, came through the event loop meanwhile.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->game().board().phase, board::Phase::intro);  // no game was begun
    EXPECT_EQ(by_step, !waiting.isNull() && waiting->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Previews, OkTakenBack, ::testing::Bool());

// A step off a picture still decoding onto one that fails does not stop the
// decode, which would have to begin again: the slow picture decodes once.
TEST_F(Previews, AStepOffADecodeOntoAFailureDecodesItOnce) {
    start({"red.png", "slow.png", "missing.png"});
    click("nextButton");  // slow: decoding
    click("nextButton");  // missing: fails
    slow.release();
    ASSERT_TRUE(wait_settled());
    EXPECT_EQ(preview(), qRgb(0, 0, 0));
    EXPECT_EQ(slow.begun(QStringLiteral("slow.png")), 1);
}

// The neighbours of the current entry are decoded before a step onto them.
// Only the current entry, the one before it and two after it are kept: a
// step back onto the one before shows within the click, and one further
// back is decoded again.
TEST_F(Previews, TheNeighboursAreReadAheadAndFewAreKept) {
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    QStringList entries;
    for (int i = 0; i < 6; ++i) {
        entries << QStringLiteral("%1.png").arg(i);
        folder.picture(entries.back(), {colours[i % 3] & 0xffffff});
    }
    start(entries);
    for (int entry = 1; entry < 6; ++entry) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return slow.begun(entries[entry]) > 0; }, 60000)) << entry;  // ahead
        click("nextButton");
        ASSERT_TRUE(wait_settled()) << entry;
        EXPECT_EQ(preview(), colours[entry % 3]) << entry;
    }
    const int decodes_of_3 = slow.begun(entries[3]);
    click("previousButton");  // onto 4, kept as the one before
    EXPECT_TRUE(settled());
    EXPECT_EQ(preview(), colours[4 % 3]);
    click("previousButton");  // onto 3, given up as two before 5
    ASSERT_TRUE(wait_settled());
    EXPECT_EQ(preview(), colours[3 % 3]);
    EXPECT_EQ(slow.begun(entries[3]), decodes_of_3 + 1);
    EXPECT_EQ(slow.begun(entries[0]), 1);  // read ahead no further back than 1
}

// The camera's small copy stands in while a step's picture decodes. A decode
// here is a stand-in of the test's: "fill:RRGGBB" pictures of one colour at
// once; "slow:RRGGBB:outcome" hands a copy of that colour over first, then
// waits for the test's word, then gives "picture" (white) or "failed";
// "stuck:RRGGBB" is a read that never returns, deaf to a stop, as on a share
// that went away, until the test ends. The decodes share their gate with the
// test, not the test itself: a decode left behind may outlive it.
class StandIns : public ::testing::Test {
protected:
    struct Shown {
        QRgb colour;
        std::ptrdiff_t entry;
        PreviewLoader::Shown how;
    };

    void start(std::vector<QString> entries) {
        list_ = files::PictureList::from_paths(std::move(entries));
        const auto show = [this](const QImage& image, std::ptrdiff_t entry, PreviewLoader::Shown how) {
            shown_.push_back({colour_of(image), entry, how});
        };
        loader_ = std::make_unique<PreviewLoader>(list_, QSize(8, 8), 1.0, show,
                                                  [gate = gate_](auto&&... args) { return decode(*gate, args...); });
    }
    ~StandIns() override {
        release();
        loader_.reset();
    }

    void step_to(std::ptrdiff_t entry) {
        ASSERT_TRUE(list_.set_current(entry));
        loader_->step();
    }
    // Entry 0 (red) shows; then a step onto entry 1, whose copy shows.
    void step_from_red_onto_the_slow_entry() {
        step_to(0);
        ASSERT_TRUE(wait_until([&] { return loader_->settled(); }));
        step_to(1);
        ASSERT_TRUE(wait_until([&] { return shown_.size() == 2; }));
    }
    void release() {
        const std::lock_guard lock(gate_->mutex);
        gate_->released = true;
        gate_->changed.notify_all();
    }
    bool stuck() const {
        const std::lock_guard lock(gate_->mutex);
        return gate_->stuck > 0;
    }
    bool wait_until(const std::function<bool()>& f) { return QTest::qWaitFor(f, 60000); }

    files::PictureList list_;
    std::vector<Shown> shown_;
    std::unique_ptr<PreviewLoader> loader_;

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int stuck = 0;  // decodes in a read that does not return before the test ends
    };

    static QImage filled(const QString& hex) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(QColor(u'#' + hex));
        return image;
    }
    static files::Result<pictures::PictureLoad> decode(Gate& gate, const QString& path, QSize, qreal,
                                                       const std::atomic<bool>* stop, const pictures::Early& early) {
        const QStringList parts = path.split(u':');
        if (parts[0] == u"fill") return pictures::PictureLoad{pictures::Loaded::picture, filled(parts[1])};
        std::unique_lock lock(gate.mutex);
        if (parts[0] == u"stuck") {
            ++gate.stuck;
            gate.changed.wait(lock, [&] { return gate.released; });
            --gate.stuck;
            return files::Failure{path, QStringLiteral("stuck")};
        }
        lock.unlock();
        if (early) early(filled(parts[1]));
        lock.lock();
        while (!gate.released && !stop->load()) gate.changed.wait_for(lock, std::chrono::milliseconds(10));
        if (stop->load() || parts[2] == u"failed") return files::Failure{path, QStringLiteral("failed")};
        return pictures::PictureLoad{pictures::Loaded::picture, filled(QStringLiteral("ffffff"))};
    }

    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// A read that never returns holds up neither the steps after it nor the
// chooser's end: the loader goes at once, its decode left to end by itself.
// (A loader that waited for it would hang here until the test's timeout.)
TEST_F(StandIns, AReadThatNeverReturnsHoldsUpNeitherTheStepsNorTheEnd) {
    start({"fill:ff0000", "stuck:00ff00", "fill:0000ff"});
    step_to(1);
    ASSERT_TRUE(wait_until([&] { return stuck(); }));
    step_to(2);
    ASSERT_TRUE(wait_until([&] { return loader_->settled(); }));
    EXPECT_EQ(shown_.back().colour, qRgb(0, 0, 255));
    EXPECT_EQ(shown_.back().entry, 2);
    step_to(0);
    ASSERT_TRUE(wait_until([&] { return loader_->settled(); }));
    EXPECT_EQ(shown_.back().colour, qRgb(255, 0, 0));
    loader_.reset();
    EXPECT_TRUE(stuck());  // still in its read as the loader went
}

// A step back onto a picture whose read, abandoned by steps away from it,
// has not returned: its file is not read again meanwhile, and the step is
// told to wait for that read, which shows nothing.
TEST_F(StandIns, AStepOntoAPictureWhoseReadHangsIsToldToWait) {
    start({"fill:ff0000", "stuck:00ff00", "fill:0000ff", "fill:ffff00", "fill:00ffff"});
    step_to(1);
    ASSERT_TRUE(wait_until([&] { return stuck(); }));
    for (std::ptrdiff_t entry : {2, 3, 4}) {  // far enough that entry 1 is neither shown nor read ahead
        step_to(entry);
        ASSERT_TRUE(wait_until([&] { return loader_->settled(); }));
    }
    const std::size_t before = shown_.size();
    EXPECT_NE(shown_.back().how, PreviewLoader::Shown::held);
    step_to(1);
    ASSERT_TRUE(wait_until([&] { return shown_.size() > before; }));
    EXPECT_EQ(shown_.back().how, PreviewLoader::Shown::held);
    EXPECT_EQ(shown_.back().entry, 1);
    EXPECT_EQ(shown_.back().colour, 0u);  // no picture
    EXPECT_FALSE(loader_->settled());
}

// Entry 1 is read ahead and still decoding when the step comes: its copy
// stands in all the same.
TEST_F(StandIns, TheCopyShowsUntilThePictureReplacesIt) {
    start({"fill:ff0000", "slow:00ff00:picture"});
    ASSERT_NO_FATAL_FAILURE(step_from_red_onto_the_slow_entry());
    EXPECT_EQ(shown_[1].colour, qRgb(0, 255, 0));
    EXPECT_EQ(shown_[1].entry, 1);
    EXPECT_EQ(shown_[1].how, PreviewLoader::Shown::meanwhile);
    EXPECT_FALSE(loader_->settled());  // the copy is not the step's picture

    release();
    ASSERT_TRUE(wait_until([&] { return loader_->settled(); }));
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_EQ(shown_[2].colour, qRgb(255, 255, 255));
    EXPECT_EQ(shown_[2].entry, 1);
    EXPECT_EQ(shown_[2].how, PreviewLoader::Shown::picture);
}

// As if every step had been decoded in turn: the preview ends on the picture
// shown before the step that failed, though its copy stood in for a while.
TEST_F(StandIns, TheCopyOfAStepThatFailsGivesWayToThePictureBefore) {
    start({"fill:ff0000", "slow:00ff00:failed"});
    ASSERT_NO_FATAL_FAILURE(step_from_red_onto_the_slow_entry());
    release();
    ASSERT_TRUE(wait_until([&] { return loader_->settled(); }));
    ASSERT_EQ(shown_.size(), 3u);
    EXPECT_EQ(shown_[2].colour, qRgb(255, 0, 0));
    EXPECT_EQ(shown_[2].entry, 0);
    EXPECT_EQ(shown_[2].how, PreviewLoader::Shown::meanwhile);  // shown again: nothing new to tell
}

}  // namespace
}  // namespace shell
