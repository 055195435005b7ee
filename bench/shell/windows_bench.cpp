// How long the window's thread is held at one go while the player works the
// windows: a walk through the chooser of the demo folder, one through a folder
// with a 16000 x 16000 PNG, and a shuffle of factor 5e6. A 1 ms timer on the
// window's thread notes the longest gap between its ticks; a frame is 16 ms.
// The walks of the demo folder and of a folder of six 16384 x 16384
// progressive JPEGs also give the game's peak resident memory over them.
//
// On a list of camera photos (6000 x 4000 JPEGs of about 7.6 MB, made at run
// time): how soon a key puts a step's picture on screen, on a photo not yet
// read and on a neighbour read ahead, how soon "Ok" puts the board on screen,
// and the resident memory over a walk of 1,000 steps.
//
// Run in a Release build:  shell_bench   (headless: QT_QPA_PLATFORM=offscreen)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/photos/camera_photos.h"
#include "shell/app.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/picture_chooser.h"
#include "tests/support/flat_jpeg.h"
#include "tests/support/open_windows.h"
#include "tests/support/png_bytes.h"
#include "tests/support/view_pixels.h"
#include "shell/views.h"
#include "pictures/loader.h"

namespace shell {
namespace {

using steady = std::chrono::steady_clock;

qint64 now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(steady::now().time_since_epoch()).count(); }

// What this thread has done so far, in ns: the time it ran on a processor,
// and the time it was runnable but waited for one (on a machine shared with
// other work a thread can wait its turn). Zeros where the system does not tell.
struct ThreadTimes {
    qint64 ran = 0, waited = 0;
};
ThreadTimes thread_times() {
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));  // "ran waited slices"
    if (!stat.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> fields = stat.readAll().split(' ');
    return {fields.value(0).toLongLong(), fields.value(1).toLongLong()};
}
qint64 run_queue_wait_ns() { return thread_times().waited; }

// The time the machine's host has taken the processors away from this
// (virtual) machine so far, summed over them, in ns; 0 where not told.
qint64 stolen_ns() {
    QFile stat(QStringLiteral("/proc/stat"));  // "cpu user nice system idle iowait irq softirq steal ..."
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = stat.readLine().simplified().split(' ');
    return fields.value(8).toLongLong() * 10'000'000;  // in hundredths of a second
}

// A time span in now_ns().
struct Span {
    qint64 from, to;
    qint64 overlap(const Span& o) const { return std::max<qint64>(0, std::min(to, o.to) - std::max(from, o.from)); }
};

// A thread that does nothing but sleep a millisecond at a time, and notes
// when it woke late for no wait of its own for a processor: the moments when
// the machine held every thread of the process (a virtual machine's host
// takes its processors away now and then, some 100 ms at a time). Holds of
// the window's thread in those moments are not the program's.
class Stalls {
public:
    static Stalls& instance() {
        static Stalls stalls;
        return stalls;
    }
    ~Stalls() {
        quit_ = true;
        thread_.join();
    }
    std::vector<Span> seen() const {
        const std::lock_guard lock(mutex_);
        return seen_;
    }
    // The longest stall seen in span.
    qint64 longest_in(Span span) const {
        qint64 most = 0;
        for (const Span& s : seen()) most = std::max(most, s.overlap(span));
        return most;
    }

private:
    Stalls() : thread_([this] { run(); }) {}
    void run() {
        qint64 last = now_ns(), waited = run_queue_wait_ns();
        while (!quit_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const qint64 now = now_ns(), w = run_queue_wait_ns();
            if (now - last - (w - waited) > 5'000'000) {
                const std::lock_guard lock(mutex_);
                seen_.push_back({last, now});
            }
            last = now;
            waited = w;
        }
    }
    mutable std::mutex mutex_;
    std::vector<Span> seen_;
    std::atomic<bool> quit_ = false;
    std::thread thread_;
};

// The longest time between two ticks of a 1 ms timer, while it lives: how
// long the window's thread was held at one go, all told. Beside it:
// - the most time the thread ran on a processor between two ticks: its own
//   work at one go, whatever else the machine runs;
// - the longest time between two ticks less what the thread waited for a
//   processor and less the machine's stalls (see Stalls) in it: its work
//   and its own waits, such as a wait for another thread;
// - the machine's longest stall meanwhile, and what its host took away.
class Watchdog {
public:
    Watchdog() : since_(now_ns()), stolen_(stolen_ns()) {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = now_ns();
            const ThreadTimes t = thread_times();
            longest_ = std::max(longest_, now - last_);
            most_ran_ = std::max(most_ran_, t.ran - last_times_.ran);
            if (now - last_ > 2'000'000) gaps_.push_back({{last_, now}, t.waited - last_times_.waited});
            last_ = now;
            last_times_ = t;
        });
        last_ = since_;
        last_times_ = thread_times();
        timer_.start(1);
    }
    double longest_ms() const { return double(longest_) / 1e6; }
    double most_ran_ms() const { return double(most_ran_) / 1e6; }
    double longest_less_machine_ms() const {
        const std::vector<Span> stalls = Stalls::instance().seen();
        qint64 most = 0;
        for (const Gap& g : gaps_) {
            qint64 stalled = 0;
            for (const Span& s : stalls) stalled += s.overlap(g.span);
            most = std::max(most, g.span.to - g.span.from - g.run_queue_wait - stalled);
        }
        return double(most) / 1e6;
    }
    double machine_stall_ms() const { return double(Stalls::instance().longest_in({since_, now_ns()})) / 1e6; }
    double stolen_ms() const { return double(stolen_ns() - stolen_) / 1e6; }

private:
    struct Gap {
        Span span;
        qint64 run_queue_wait;
    };
    QTimer timer_;
    qint64 since_;
    qint64 stolen_;
    qint64 last_ = 0;
    ThreadTimes last_times_;
    qint64 longest_ = 0;
    qint64 most_ran_ = 0;
    std::vector<Gap> gaps_;  // those over 2 ms
};

// A watchdog's figures as counters.
void report(benchmark::State& state, const Watchdog& watchdog) {
    state.counters["longest_block_ms"] = watchdog.longest_ms();
    state.counters["longest_block_ran_ms"] = watchdog.most_ran_ms();
    state.counters["longest_block_less_machine_ms"] = watchdog.longest_less_machine_ms();
    state.counters["machine_stall_ms"] = watchdog.machine_stall_ms();
    state.counters["machine_stolen_ms"] = watchdog.stolen_ms();
}

// Runs the event loop as the program runs it, until condition holds (looked
// at every millisecond) or cap_ms have passed; closed windows are discarded
// on the way. True when the condition holds. The toolkit's own waiting
// sleeps 10 ms at a time between its rounds of events, which a watchdog
// would take for the window's thread held.
template <class F>
bool run_until(F condition, int cap_ms) {
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition()) loop.quit();
    });
    QTimer::singleShot(cap_ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!condition()) loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return condition();
}

// ms of the event loop, as the program runs it.
void run_for(int ms) { run_until([] { return false; }, ms); }

// A click on a chooser button, then dwell_ms of events.
void press(MainWindow& w, const char* button, int dwell_ms) {
    QTest::mouseClick(support::chooser_of(w)->findChild<QPushButton*>(button), Qt::LeftButton);
    run_for(dwell_ms);
}

// The current folder while it lives; the one before it afterwards.
class InFolder {
public:
    explicit InFolder(const QString& folder) : previous_(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~InFolder() { QDir::setCurrent(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    QString previous_;
};

// Opens the chooser in folder, steps to the last entry and back, then plays
// the first; reports the longest block.
void walk(benchmark::State& state, const QString& folder, int entries, int dwell_ms) {
    const InFolder in(folder);
    auto w = std::make_unique<MainWindow>(shell::read_startup());
    w->show_centred();
    run_for(200);
    {
        Watchdog watchdog;
        w->open_chooser();
        run_for(dwell_ms);
        for (int i = 1; i < entries; ++i) press(*w, "nextButton", dwell_ms);
        for (int i = 1; i < entries; ++i) press(*w, "previousButton", dwell_ms);
        press(*w, "okButton", dwell_ms);
        report(state, watchdog);
    }
    w.reset();
}

// A field of /proc/self/status in KiB; 0 where the system does not tell.
double status_kib(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// The peak resident memory from here on: the system's high-water mark is
// brought down to what the process holds now (Linux).
void restart_peak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

void report_peak(benchmark::State& state) { state.counters["peak_MiB"] = status_kib("VmHWM:") / 1024; }

void BM_ChooserWalkDemo(benchmark::State& state) {
    for (auto _ : state) {
        restart_peak();
        walk(state, QStringLiteral(VAVEDODOV_DEMO_DIR), 6, 300);
        report_peak(state);
    }
}

// Six progressive JPEGs of N x N pixels (a flat colour, three full
// components), whose decoder keeps 6 bytes a pixel of coefficients: 1.5 GiB
// each at 16384, which the game refuses, and 463 MiB at 9000, which it
// decodes one at a time. Opened in the chooser, stepped through to the last
// and back, and the first played: the peak resident memory of the whole
// game over the walk.
void BM_ChooserWalkHugeProgressive(benchmark::State& state) {
    QTemporaryDir dir;
    const int side = int(state.range(0));
    const QByteArray jpeg = QByteArray::fromStdString(flat_jpeg::progressive(side, side));
    QByteArray list;
    for (int i = 1; i <= 6; ++i) {
        const QString name = QStringLiteral("velky%1.jpg").arg(i);
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(jpeg) != jpeg.size()) state.SkipWithError("cannot write");
        list += name.toUtf8() + "\r\n";
    }
    QFile f(dir.filePath("list.txt")), ini(dir.filePath("Vavedodov.ini"));
    if (!f.open(QIODevice::WriteOnly) || f.write(list) != list.size() || !ini.open(QIODevice::WriteOnly) ||
        ini.write("list.txt\r\n12632256,0,0,1,1\r\n") <= 0)
        state.SkipWithError("cannot write");
    f.close();
    ini.close();
    for (auto _ : state) {
        restart_peak();
        walk(state, dir.path(), 6, 3000);
        report_peak(state);
    }
}

// Two small pictures around a 16000 x 16000 PNG, which takes seconds to decode.
void BM_ChooserWalkHugePng(benchmark::State& state) {
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) state.SkipWithError("cannot write");
    };
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::red);
    small.save(dir.filePath("a.png"));
    small.fill(Qt::green);
    small.save(dir.filePath("c.png"));
    write("huge.png", QByteArray::fromStdString(png_bytes::black_png(16000)));
    write("list.txt", "a.png\r\nhuge.png\r\nc.png\r\n");
    write("Vavedodov.ini", "list.txt\r\n12632256,0,0,1,1\r\n");
    for (auto _ : state) walk(state, dir.path(), 3, 4000);
}

// A shuffle of factor 5e6, the largest the settings take (1,000,000,000 draws),
// for two seconds, then a new game.
void BM_HugeShuffle(benchmark::State& state) {
    QTemporaryDir dir;
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::red);
    small.save(dir.filePath("a.png"));
    QFile list(dir.filePath("list.txt")), ini(dir.filePath("Vavedodov.ini"));
    if (!list.open(QIODevice::WriteOnly) || !ini.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write");
    list.write("a.png\r\n");
    ini.write("list.txt\r\n12632256,0,0,1,5e6\r\n");
    list.close();
    ini.close();
    const InFolder in(dir.path());
    for (auto _ : state) {
        MainWindow w(shell::read_startup());
        w.show_centred();
        w.open_chooser();
        run_for(200);
        QTest::mouseClick(support::chooser_of(w)->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        run_for(200);
        Watchdog watchdog;
        w.shuffle_clicked();
        run_for(2000);
        w.open_chooser();
        run_for(200);
        QTest::mouseClick(support::chooser_of(w)->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        run_for(100);
        report(state, watchdog);
    }
}

// ------------------------------------------------------------ camera photos

// The resident memory of this process in KiB; 0 where the system does not tell.
double resident_kib() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// A game folder of camera photos, the current folder while it lives: the
// demo's settings, naming a list of them. Skips the benchmark when the
// photos cannot be written.
class CameraFolder {
public:
    CameraFolder(benchmark::State& state, int count) {
        const QStringList names = camera_photos::write_photos(dir_.path(), count);
        QFile list(dir_.filePath(QStringLiteral("seznam.txt")));
        const bool ok = names.size() == count && list.open(QIODevice::WriteOnly) &&
                        list.write(names.join(QStringLiteral("\r\n")).toUtf8()) > 0 &&
                        QFile::copy(QStringLiteral(VAVEDODOV_DEMO_DIR "/Vavedodov.ini"), dir_.filePath("Vavedodov.ini"));
        if (!ok) state.SkipWithError("cannot write the photos");
    }

private:
    QTemporaryDir dir_;
    InFolder in_{dir_.path()};
};

// A key as the player presses it: to whatever has the focus.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (QWidget* target = QApplication::focusWidget()) QTest::keyClick(target, Qt::Key(key), mods);
}

// Times from a moment to the first paint of a view that shows another
// picture than it did then, and to the first that shows the picture final
// wants, with the event loop running as the program's does: it wakes for the
// paint, not on a poll. What a paint drew is read from the view's pixels
// once it is done: a paint that left them as they were then, or showed no
// picture, does not count.
class PaintClock : public QObject {
public:
    struct Times {
        double first;  // ms to the first other picture; -1 after the timeout
        double final;  // ms to the one final accepts
    };
    // Asked as a paint begins: whether what the view is to draw is the
    // picture wanted (its name, say, is that picture's).
    using Final = std::function<bool()>;

    // From just before act(); -1 after timeout_ms. Any other picture is final
    // unless final is given.
    Times times(std::function<ui::ImageView*()> view, const std::function<void()>& act, Final final = {},
                int timeout_ms = 10000) {
        view_ = std::move(view);
        final_ = final ? std::move(final) : [] { return true; };
        ++round_;
        ui::ImageView* before = view_();
        before_ = before ? read(*before) : QImage();
        first_ = final_at_ = -1;
        qApp->installEventFilter(this);
        clock_.start();
        act();
        QEventLoop loop;
        loop_ = &loop;
        QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
        if (final_at_ < 0) loop.exec();
        loop_ = nullptr;
        qApp->removeEventFilter(this);
        const auto ms = [](qint64 ns) { return ns < 0 ? -1.0 : double(ns) / 1e6; };
        return {ms(first_), ms(final_at_)};
    }
    double time(std::function<ui::ImageView*()> view, const std::function<void()>& act) {
        return times(std::move(view), act).first;
    }

protected:
    // A paint of the view is timed as it begins; what it drew is read once
    // the event loop is back from it.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint || reading_ || final_at_ >= 0) return false;
        ui::ImageView* view = view_();
        if (!view || watched != view) return false;
        const qint64 at = clock_.nsecsElapsed();
        const bool wanted = final_();
        QMetaObject::invokeMethod(
            this, [this, round = round_, drawn = QPointer<ui::ImageView>(view), at, wanted] {
                if (round == round_ && drawn) painted(*drawn, at, wanted);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    // The view's pixels; null when it shows no picture. The paints of the
    // reading are not the program's.
    QImage read(ui::ImageView& view) {
        reading_ = true;
        const QImage shown = support::shows_picture(view) ? support::shown_image(view) : QImage();
        reading_ = false;
        return shown;
    }
    void painted(ui::ImageView& view, qint64 at, bool wanted) {
        if (final_at_ >= 0) return;
        const QImage shown = read(view);
        if (shown.isNull() || shown == before_) return;
        if (first_ < 0) first_ = at;
        if (!wanted) return;
        final_at_ = at;
        if (loop_) loop_->quit();
    }

    std::function<ui::ImageView*()> view_;
    Final final_;
    int round_ = 0;  // the call of times() a paint belongs to
    QImage before_;  // what the view showed at the start; null for no picture
    bool reading_ = false;
    qint64 first_ = -1;
    qint64 final_at_ = -1;
    QElapsedTimer clock_;
    QEventLoop* loop_ = nullptr;
};

ui::ImageView* chooser_view(const MainWindow& w) {
    return support::chooser_of(w) ? support::chooser_of(w)->findChild<ui::ImageView*>(QStringLiteral("preview")) : nullptr;
}

// The chooser's decodes, as pictures::load_picture does them, noted by file
// name: those ended since the last restart, and how many are under way.
class Decodes {
public:
    PreviewLoader::Decode decoder() const {
        return [state = state_](const QString& path, QSize size, qreal dpr, const std::atomic<bool>* stop,
                                const pictures::Early& early) {
            {
                const std::lock_guard lock(state->mutex);
                ++state->running;
            }
            auto load = pictures::load_picture(path, size, dpr, stop, early);
            const std::lock_guard lock(state->mutex);
            --state->running;
            state->ended.insert(QFileInfo(path).fileName());
            return load;
        };
    }
    void restart() {
        const std::lock_guard lock(state_->mutex);
        state_->ended.clear();
    }
    // True once no decode is under way and the pictures of the list's entries
    // from at - 1 to at + 1 have been decoded since the restart: the step onto
    // at and its neighbours read ahead. (Their outcomes reach the chooser from
    // its event loop a moment later.)
    bool at_rest(MainWindow& w, std::ptrdiff_t at) const {
        const files::PictureList& list = w.picture_list();
        const std::lock_guard lock(state_->mutex);
        if (state_->running > 0) return false;
        for (std::ptrdiff_t e = at - 1; e <= at + 1; ++e)
            if (e >= 0 && e < std::ptrdiff_t(list.size()) && !state_->ended.count(QFileInfo(list.entry(std::size_t(e))).fileName()))
                return false;
        return true;
    }

private:
    struct State {
        std::mutex mutex;
        int running = 0;
        std::set<QString> ended;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Waits for a condition with a generous cap; a benchmark that cannot go on
// says so rather than report figures of something else.
template <class F>
void await(benchmark::State& state, F condition, const char* what) {
    if (!run_until(condition, 20000)) state.SkipWithError(what);
}

struct Latencies {
    std::vector<double> ms;
    void add(double m) { ms.push_back(m < 0 ? 1e9 : m); }
    double most() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    double median() const {
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};

// On a list of 12 camera photos: Ctrl+N onto a photo not yet read (the
// chooser opens on it: the camera's small copy shows, then the photo
// decoded), ">" onto a neighbour read ahead, Enter ("Ok") onto the board;
// the longest hold of the window's thread throughout.
void BM_ChooserCameraPhotos(benchmark::State& state) {
    constexpr std::ptrdiff_t photos = 12;
    const CameraFolder folder(state, photos);
    for (auto _ : state) {
        Decodes decodes;
        MainWindow::Services services = MainWindow::default_services();
        services.decode = decodes.decoder();
        MainWindow w(shell::read_startup(), std::move(services));
        w.show_centred();
        await(state, [&] { return QApplication::activeWindow() == &w; }, "the window is never active");
        Latencies unread, unread_sharp, ahead, ok;
        PaintClock clock;
        Watchdog watchdog;
        for (std::ptrdiff_t entry : {0, 3, 6, 9}) {
            w.picture_list().set_current(entry);  // a photo no chooser has read
            decodes.restart();
            // The camera's small copy first, then the photo decoded: the chooser's own picture, which
            // the preview is named after.
            const QString name = QFileInfo(w.picture_list().entry(std::size_t(entry))).fileName();
            const PaintClock::Times t = clock.times([&] { return chooser_view(w); },
                                                    [] { press(Qt::Key_N, Qt::ControlModifier); },
                                                    [&] { return chooser_view(w)->accessibleName() == name; });
            unread.add(t.first);
            unread_sharp.add(t.final);
            for (int step = 0; step < 2; ++step) {
                await(state, [&] { return decodes.at_rest(w, entry + step); }, "the chooser does not settle");
                ahead.add(clock.time([&] { return chooser_view(w); }, [] { press(Qt::Key_Right); }));
            }
            await(state, [&] { return decodes.at_rest(w, entry + 2); }, "the chooser does not settle");
            // The preview beside the board takes the game's picture with the
            // board, and is painted with it.
            ok.add(clock.time([&] { return w.findChild<QWidget*>("client")->findChild<ui::ImageView*>("preview"); },
                              [] { press(Qt::Key_Return); }));
            await(state, [&] { return !support::chooser_of(w) && QApplication::activeWindow() == &w; }, "the chooser does not close");
        }
        state.counters["unread_step_ms_max"] = unread.most();
        state.counters["unread_step_ms_median"] = unread.median();
        state.counters["unread_step_sharp_ms_max"] = unread_sharp.most();
        state.counters["unread_step_sharp_ms_median"] = unread_sharp.median();
        state.counters["read_ahead_step_ms_max"] = ahead.most();
        state.counters["ok_to_board_ms_max"] = ok.most();
        report(state, watchdog);
    }
}

// 1,000 steps through a list of 12 camera photos, to its end and back again,
// each as soon as the step before it is on screen. Resident memory after the
// first step (its neighbours read ahead) and after the last.
void BM_CameraWalkMemory(benchmark::State& state) {
    constexpr std::ptrdiff_t photos = 12;
    const CameraFolder folder(state, photos);
    for (auto _ : state) {
        Decodes decodes;
        MainWindow::Services services = MainWindow::default_services();
        services.decode = decodes.decoder();
        MainWindow w(shell::read_startup(), std::move(services));
        w.show_centred();
        await(state, [&] { return QApplication::activeWindow() == &w; }, "the window is never active");
        Watchdog watchdog;
        w.open_chooser();
        await(state, [&] { return QApplication::activeWindow() == support::chooser_of(w); }, "the chooser is never active");
        std::ptrdiff_t at = 0;  // the chooser opens on the first photo
        await(state, [&] { return decodes.at_rest(w, at); }, "the chooser does not settle");
        double first = 0;
        int direction = 1;
        for (int step = 1; step <= 1000; ++step) {
            if (at + direction < 0 || at + direction >= photos) direction = -direction;
            QSignalSpy shown(support::chooser_of(w), &PictureChooser::picture_shown);
            press(direction > 0 ? Qt::Key_Right : Qt::Key_Left);
            at += direction;
            await(state, [&] { return shown.count() > 0; }, "a step never shows");
            if (step == 1) {
                await(state, [&] { return decodes.at_rest(w, at); }, "the chooser does not settle");
                first = resident_kib();
            }
        }
        await(state, [&] { return decodes.at_rest(w, at); }, "the chooser does not settle");
        const double last = resident_kib();
        state.counters["rss_first_step_MiB"] = first / 1024;
        state.counters["rss_step_1000_MiB"] = last / 1024;
        state.counters["rss_ratio"] = first > 0 ? last / first : 0;
        report(state, watchdog);
    }
}

BENCHMARK(BM_ChooserWalkDemo)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ChooserWalkHugePng)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ChooserWalkHugeProgressive)->Arg(16384)->Arg(9000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_HugeShuffle)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ChooserCameraPhotos)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_CameraWalkMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace shell

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A step away stops the photo's decode where it stands, and the JPEG
    // decoder warns of each photo so cut as corrupt: hundreds of lines over a
    // walk, which would bury the figures. QT_LOGGING_RULES still overrides.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio.jpeg.warning=false"));
    QApplication app(argc, argv);
    shell::setup_application(app);  // the game's style, font and screen reader interfaces, as main() sets them
    shell::messages::set_sink([](const QString&) {});  // no modal box in a benchmark
    shell::Stalls::instance();  // watching from the start
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return shell::finish(0);  // the reading threads end before the application object
}
