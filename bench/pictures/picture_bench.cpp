// Loading a 6000 x 4000 JPEG for the board (480 x 480 pixels) against a
// full-size decode of the same file; and how soon a camera photo's own
// small copy is there to show, against the photo itself.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <chrono>

#include "bench/photos/camera_photos.h"
#include "pictures/loader.h"
#include "tests/support/picture_loads.h"

namespace {

using support::picture_of;

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A photo-sized JPEG with smooth gradients and fine detail, so that it
// compresses about as a photograph does.
class PhotoFile {
public:
    PhotoFile() : path_(dir_.filePath(QStringLiteral("photo.jpg"))) {
        QImage image(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb(x * 255 / 6000, y * 255 / 4000, (x * 7 + y * 13 + (x * y) % 97) & 0xFF);
        }
        QImageWriter writer(path_, "jpeg");
        writer.setQuality(90);
        writer.write(image);
    }
    const QString& path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

void BM_PictureForBoard(benchmark::State& state) {
    const PhotoFile file;
    double full = 0, board = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        const QImage whole = picture_of(pictures::load_picture(file.path(), QSize()));
        full += seconds_since(start);
        if (whole.size() != QSize(6000, 4000)) state.SkipWithError("full decode failed");

        start = clock_type::now();
        const QImage small = picture_of(pictures::load_picture(file.path(), QSize(480, 480)));
        const double took = seconds_since(start);
        state.SetIterationTime(took);
        board += took;
        if (small.size() != QSize(480, 480)) state.SkipWithError("board decode failed");
    }
    const double runs = double(state.iterations());
    state.counters["full_ms"] = 1000 * full / runs;
    state.counters["board_ms"] = 1000 * board / runs;
    state.counters["ratio"] = board / full;
}

BENCHMARK(BM_PictureForBoard)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A camera photo (6000 x 4000, about 7.6 MB, its 160 x 120 copy in the Exif
// block) loaded at board size, as the chooser does when it is stepped onto:
// the time from the call to the early copy, and to the photo itself.
void BM_CameraPhotoEarlyCopy(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IMG_0001.jpg"));
    const QByteArray bytes = camera_photos::photo(1);
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("could not write the photo");
        return;
    }
    file.close();
    const QSize board(480, 480);
    double early = 0, photo = 0;
    for (auto _ : state) {
        const auto start = clock_type::now();
        double early_at = -1;
        const QImage picture = picture_of(pictures::load_picture(path, board, 1.0, nullptr, [&](const QImage& copy) {
            early_at = seconds_since(start);
            if (copy.size() != board) state.SkipWithError("early copy of the wrong size");
        }));
        const double took = seconds_since(start);
        state.SetIterationTime(took);
        if (early_at < 0 || picture.size() != board) state.SkipWithError("no early copy, or no photo");
        early += early_at;
        photo += took;
    }
    const double runs = double(state.iterations());
    state.counters["early_ms"] = 1000 * early / runs;
    state.counters["photo_ms"] = 1000 * photo / runs;
}

BENCHMARK(BM_CameraPhotoEarlyCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
