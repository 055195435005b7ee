// How long the window's thread is held at one go while the player works the
// windows: a walk through the chooser of the demo folder, one through a folder
// with a 16000 x 16000 PNG, and a shuffle of factor 1e9. A 1 ms timer on the
// window's thread notes the longest gap between its ticks; a frame is 16 ms.
//
// Run in a Release build:  shell_bench   (headless: QT_QPA_PLATFORM=offscreen)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "main_window.h"
#include "messages.h"
#include "png_bytes.h"

namespace {

// The longest time between two ticks of a 1 ms timer, while it lives.
class Watchdog {
public:
    Watchdog() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start(1);
    }
    double longest_ms() const { return double(longest_) / 1e6; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// A click on a chooser button, then dwell_ms of events.
void press(MainWindow& w, const char* button, int dwell_ms) {
    QTest::mouseClick(w.chooser()->findChild<QPushButton*>(button), Qt::LeftButton);
    QTest::qWait(dwell_ms);
}

// Opens the chooser in folder, steps to the last entry and back, then plays
// the first; returns the longest block in ms.
double walk(const QString& folder, int entries, int dwell_ms) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    auto w = std::make_unique<MainWindow>(shell::read_startup());
    w->show_centred();
    QTest::qWait(200);
    double longest = 0;
    {
        Watchdog watchdog;
        w->open_chooser();
        QTest::qWait(dwell_ms);
        for (int i = 1; i < entries; ++i) press(*w, "nextButton", dwell_ms);
        for (int i = 1; i < entries; ++i) press(*w, "previousButton", dwell_ms);
        press(*w, "shuffleButton", dwell_ms);
        longest = watchdog.longest_ms();
    }
    w.reset();
    QDir::setCurrent(previous);
    return longest;
}

void BM_ChooserWalkDemo(benchmark::State& state) {
    for (auto _ : state) state.counters["longest_block_ms"] = walk(QStringLiteral(VAVEDODOV_DEMO_DIR), 6, 300);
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
    for (auto _ : state) state.counters["longest_block_ms"] = walk(dir.path(), 3, 4000);
}

// A shuffle of factor 1e9 (200,000,000,000 draws) for two seconds, then a new game.
void BM_HugeShuffle(benchmark::State& state) {
    QTemporaryDir dir;
    QImage small(64, 64, QImage::Format_RGB32);
    small.fill(Qt::red);
    small.save(dir.filePath("a.png"));
    QFile list(dir.filePath("list.txt")), ini(dir.filePath("Vavedodov.ini"));
    if (!list.open(QIODevice::WriteOnly) || !ini.open(QIODevice::WriteOnly)) state.SkipWithError("cannot write");
    list.write("a.png\r\n");
    ini.write("list.txt\r\n12632256,0,0,1,1e9\r\n");
    list.close();
    ini.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    for (auto _ : state) {
        MainWindow w(shell::read_startup());
        w.show_centred();
        w.open_chooser();
        QTest::qWait(200);
        QTest::mouseClick(w.chooser()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        QTest::qWait(200);
        Watchdog watchdog;
        w.shuffle_clicked();
        QTest::qWait(2000);
        w.open_chooser();
        QTest::qWait(200);
        QTest::mouseClick(w.chooser()->findChild<QPushButton*>("okButton"), Qt::LeftButton);
        QTest::qWait(100);
        state.counters["longest_block_ms"] = watchdog.longest_ms();
    }
    QDir::setCurrent(previous);
}

BENCHMARK(BM_ChooserWalkDemo)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ChooserWalkHugePng)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_HugeShuffle)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    messages::set_sink([](const QString&) {});  // no modal box in a benchmark
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
