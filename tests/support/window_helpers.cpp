#include "tests/support/window_helpers.h"

#include <QApplication>
#include <gtest/gtest.h>

#include "shell/console.h"
#include <algorithm>

#include <QFile>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace support {

std::string captured_errors() {
    shell::console::finish_errors(std::chrono::minutes(1));
    return testing::internal::GetCapturedStderr();
}


GameFolder::GameFolder() : previous_(QDir::currentPath()) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    QDir::setCurrent(dir_.path());
}

GameFolder::~GameFolder() { QDir::setCurrent(previous_); }

void GameFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile f(dir_.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

void GameFolder::picture(const QString& name, const std::vector<QRgb>& quadrants, QSize size) const {
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    const int w = size.width() / 2, h = size.height() / 2;
    for (int i = 0; i < 4; ++i) p.fillRect((i % 2) * w, (i / 2) * h, w, h, QColor(quadrants[i % quadrants.size()]));
    p.end();
    if (!img.save(dir_.filePath(name), "PNG")) throw std::runtime_error("cannot write picture");
}

void GameFolder::settings(const QByteArray& items) const { write("Vavedodov.ini", "list.txt\r\n" + items); }

void GameFolder::list(const QStringList& lines) const { write("list.txt", lines.join("\r\n").toUtf8()); }

ChooserFolder::ChooserFolder(const QStringList& entries, const QByteArray& items) {
    picture("red.png", {0xff0000});
    picture("green.png", {0x00ff00});
    picture("blue.png", {0x0000ff});
    list(entries);
    settings(items);
}

MessageRecorder::MessageRecorder() {
    previous_ = shell::messages::set_sink([this](const QString& text) {
        texts << text;
        const QWidgetList windows = QApplication::topLevelWidgets();
        window_visible.push_back(std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); }));
        if (during) during();
    });
}

MessageRecorder::~MessageRecorder() { shell::messages::set_sink(previous_); }

namespace {

// Iterative deepening A* over the fifteen puzzle with the Manhattan distance.
struct Solver {
    std::array<int, 16> at{};  // tile at each slot index 0..15 (16 = hole)
    int hole = 15;
    std::vector<int> path;

    int distance() const {
        int d = 0;
        for (int i = 0; i < 16; ++i)
            if (at[i] != 16) d += std::abs(i % 4 - (at[i] - 1) % 4) + std::abs(i / 4 - (at[i] - 1) / 4);
        return d;
    }
    // Returns -1 when found, else the smallest bound that was exceeded.
    int search(int g, int bound, int last) {
        const int h = distance();
        if (g + h > bound) return g + h;
        if (h == 0) return -1;
        int best = 1 << 30;
        for (int step : {-4, 4, -1, 1}) {
            const int from = hole + step;
            if (from < 0 || from > 15) continue;
            if ((step == 1 || step == -1) && from / 4 != hole / 4) continue;
            if (at[from] == last) continue;
            const int tile = at[from];
            std::swap(at[from], at[hole]);
            const int was = hole;
            hole = from;
            path.push_back(tile);
            const int t = search(g + 1, bound, tile);
            if (t == -1) return -1;
            best = std::min(best, t);
            path.pop_back();
            hole = was;
            std::swap(at[from], at[hole]);
        }
        return best;
    }
};

}  // namespace

std::vector<int> solve(const board::Board& b) {
    Solver s;
    for (int k = 1; k <= 16; ++k) s.at[b.slot[k] - 1] = k;
    s.hole = b.slot[board::kEmptyTile] - 1;
    for (int bound = s.distance();;) {
        const int t = s.search(0, bound, 0);
        if (t == -1) return s.path;
        bound = t;
    }
}

QRgb pixel_at(QWidget* w, QPoint p) { return w->grab().toImage().pixel(p); }

}  // namespace support

namespace support {

bool active(QWidget* window) {
    return window && QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, 10000);
}

}  // namespace support
