// Photos as a camera saves them, made for the benchmarks at run time: none
// is kept in the sources.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace camera_photos {

// 24 megapixels, as the usual camera takes them.
inline constexpr QSize camera_size{6000, 4000};

// Photo number seed as a camera writes it: a JPEG of quality 92 with 4:2:0
// colour, an Exif block first and a scene of hills under a sky with a
// sensor's grain, which compresses as a photo does: about 7.6 MB at
// camera_size. The Exif block holds the orientation (1 for upright, 6 for a
// camera held on its side) and, in its second directory, the camera's small
// copy of the photo: a 160 x 120 JPEG of the same scene, with black bands
// above and below as cameras fit a 3:2 photo into it. Photos of other seeds
// differ in every pixel.
QByteArray photo(std::uint32_t seed, int orientation = 1, QSize size = camera_size);

// Writes count photos into folder, IMG_0001.jpg and on, every fourth taken
// on its side; returns their file names in order, or none when one could not
// be written.
QStringList write_photos(const QString& folder, int count, QSize size = camera_size);

}  // namespace camera_photos
