// The files that the fault tests read: a game folder's settings and list,
// photos of noise (so that they are large enough to take many reads), and a
// folder of pictures, as the readers meet them.
#pragma once

#include <QImage>

#include <cstdint>
#include <random>
#include <string>

#include "tests/support/encoded.h"
#include "tests/support/exif_bytes.h"

namespace game_files {

inline constexpr char settings[] = "seznam.txt\r\n12632256,8421504,0,1,1.5\r\n";

// A list of n lines, each a path of a picture.
inline std::string list_of(int n, const char* stem = "obrazky/foto") {
    std::string out;
    for (int i = 1; i <= n; ++i) out += std::string(stem) + std::to_string(i) + ".jpg\r\n";
    return out;
}

// Noise from a fixed seed: a photo that no encoder makes small.
inline QImage noise(int width, int height, std::uint32_t seed) {
    std::mt19937 draws(seed);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, draws() | 0xFF000000u);
    return image;
}

using support::encoded;

// A camera's photo: a JPEG with the camera's small copy in its Exif block.
inline std::string camera_photo(int width, int height, std::uint32_t seed) {
    exif_bytes::Exif exif;
    exif.thumbnail = encoded(noise(width / 8, height / 8, seed + 1), "jpeg");
    return exif_bytes::with_segment(encoded(noise(width, height, seed), "jpeg"), exif_bytes::app1(exif));
}

}  // namespace game_files
