/*
 * Paints a landscape from layered noise, encodes it as a JPEG at full size and again as a small
 * copy, and splices an Exif block holding the copy into the large one. Every random-looking value
 * is a hash of the seed and a position, so the same seed and size paint the same pixels again. A
 * failed encoding travels up as empty bytes, which write_photos turns into an empty list.
 */
#include "bench/photos/camera_photos.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "tests/support/exif_bytes.h"

#include <algorithm>
#include <vector>

namespace camera_photos {

namespace {

// Each step can be undone in 32 bits (the multipliers are odd), so different inputs give different
// results; 0 stays 0.
std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Value noise: a coarse grid of random heights in [0, 1], blended between
// grid points. Enough shape for the coder to find edges and flat parts.
class Noise {
public:
    // The two extra columns cover a last partial cell and the right-hand neighbour that at()
    // reads: with a width of 6001 and cells of 250, x = 6000 lies in column 24 and needs column 25
    // of 26.
    Noise(std::uint32_t seed, QSize size, int cell) : cell_(cell), columns_(size.width() / cell + 2) {
        const int rows = size.height() / cell + 2;
        heights_.resize(std::size_t(columns_) * std::size_t(rows));
        for (std::size_t i = 0; i < heights_.size(); ++i)
            heights_[i] = float(mix(seed * 7919U + std::uint32_t(i)) & 0xFFFF) / 65535.0f;
    }
    // Blends the four grid points around the pixel, first along x, then along y. With cells of
    // 250, x = 300 takes 0.8 of column 1 and 0.2 of column 2.
    float at(int x, int y) const {
        const int gx = x / cell_, gy = y / cell_;
        const float fx = float(x % cell_) / float(cell_), fy = float(y % cell_) / float(cell_);
        const auto h = [&](int cx, int cy) { return heights_[std::size_t(cy) * std::size_t(columns_) + std::size_t(cx)]; };
        const float top = h(gx, gy) * (1 - fx) + h(gx + 1, gy) * fx;
        const float bottom = h(gx, gy + 1) * (1 - fx) + h(gx + 1, gy + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }

private:
    int cell_;
    int columns_;
    std::vector<float> heights_;
};

QImage scene(std::uint32_t seed, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A width of 6000 gives cells of 250 and 66 pixels. The lower bounds keep the cell size from
    // reaching 0, by which at() would divide, in tiny pictures.
    const Noise hills(seed, size, std::max(8, size.width() / 24)), detail(seed + 1, size, std::max(4, size.width() / 90));
    const int grain = 10;  // the sensor's noise, +-10 levels: most of the file's bytes
    const float tint = float(mix(seed) % 60);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float height = float(y) / float(size.height());
        for (int x = 0; x < size.width(); ++x) {
            const float ground = hills.at(x, y) * 0.7f + detail.at(x, y) * 0.3f;
            // The noise is read in row 0 whatever y is, so each column has one skyline, between
            // 25% and 45% of the way down.
            const bool sky = height < 0.25f + 0.2f * hills.at(x, 0);
            const std::uint32_t n = mix(seed ^ std::uint32_t(y * size.width() + x));
            // n % 21 is 0 to 20, so the grain runs from -10 to 10. It is shared by the three
            // channels; green gets up to 2 levels more or less from higher bits of n.
            const int g = int(n % (2 * grain + 1)) - grain;
            const int r = sky ? int(110 + 80 * height + tint) : int(50 + 130 * ground);
            const int gr = sky ? int(150 + 60 * height) : int(80 + 120 * ground - tint / 2);
            const int b = sky ? int(230 - 40 * height) : int(40 + 60 * ground);
            row[x] = qRgb(std::clamp(r + g, 0, 255), std::clamp(gr + g + int((n >> 8) % 5) - 2, 0, 255),
                          std::clamp(b + g, 0, 255));
        }
    }
    return image;
}

QByteArray jpeg(const QImage& image, int quality) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// The camera's small copy of the photo: 160 x 120 as DCF has it, the scene
// scaled down into it with black bands above and below.
QByteArray thumbnail(const QImage& scene) {
    QImage copy(160, 120, QImage::Format_RGB32);
    copy.fill(Qt::black);
    const QImage small = scene.scaled(copy.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // A 6000 x 4000 scene becomes 160 x 106 and is drawn 7 rows down. The unnamed painter ends
    // with this statement, so the drawing is finished before copy is encoded.
    QPainter(&copy).drawImage((copy.width() - small.width()) / 2, (copy.height() - small.height()) / 2, small);
    return jpeg(copy, 80);
}

}  // namespace

QByteArray photo(std::uint32_t seed, int orientation, QSize size) {
    const QImage picture = scene(seed, size);
    const QByteArray main = jpeg(picture, 92), copy = thumbnail(picture);
    if (main.isEmpty() || copy.isEmpty()) return {};
    // A camera's Exif block comes right after the start of image.
    const std::string exif = exif_bytes::app1({orientation, copy.toStdString()});
    // The start-of-image marker is the first two bytes, so the block goes in between them and the
    // rest.
    return main.left(2) + QByteArray::fromStdString(exif) + main.mid(2);
}

QStringList write_photos(const QString& folder, int count, QSize size) {
    QStringList names;
    for (int i = 1; i <= count; ++i) {
        const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        const QByteArray bytes = photo(std::uint32_t(i), i % 4 == 0 ? 6 : 1, size);
        QFile file(QDir(folder).filePath(name));
        if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        names << name;
    }
    return names;
}

}  // namespace camera_photos
