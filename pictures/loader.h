// Picture loading: a path in; a picture, no picture or a failure out.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

#include "files/failure.h"

namespace pictures {

enum class Loaded {
    picture,  // image holds the picture
    none,     // the path was empty: no picture, and no failure
    failed,   // no such file, or no picture that can be read from it; never
              // in a PictureLoad, whose failures are files::Failure, but in
              // what keeps a load's outcome beside the failure's reason
};

struct PictureLoad {
    Loaded status;  // picture or none
    QImage image;   // null unless status is picture
};

// Pictures that claim more pixels than this (16384 x 16384) are refused
// before decoding: a small file can claim billions of pixels, and decoding
// them, even straight to a small size, would take minutes.
inline constexpr qint64 kMaxPicturePixels = qint64(16384) * 16384;

// Reads the picture at path (resolved with resolve_path, so relative to the
// current folder) anew on every call: nothing is cached. It is decoded
// straight at size device pixels, stretched to fill them whatever the
// picture's own proportions, with the camera's orientation applied; an
// invalid size decodes at the picture's own size. The image's device pixel
// ratio is dpr (> 0), so it draws at size / dpr. A hostile file (not a
// regular file, empty, truncated, not a picture, claiming too many pixels,
// too large for memory) fails, and so does one whose reading fails; opening
// never waits. A damaged file fails too: a JPEG whose scans end early, break
// or leave the picture unfinished (see jpeg_damage), a GIF or a BMP cut
// short. A decode whose estimate from the header passes kMostDecodeBytes
// fails before it starts, and one over kHeavyDecodeBytes waits for its turn
// to run alone (see DecodeGate). A file that changes while it is read (its
// size or its times of change) is read once more, and fails when it changes
// again. A failure's subject is path, as given.
//
// Safe to call on any thread but the window's, which must never wait for a
// decode's turn. When stop is given and becomes true, every further read of
// the file fails and a wait for the turn ends, so the call soon returns a
// failure.
//
// early, when given, is called at most once, on the calling thread, before
// the picture itself is decoded, with the small copy of the picture that a
// camera keeps in a JPEG file's Exif block, made ready as the picture will
// be: cut to the picture's proportions (cameras pad the copy with black
// bands), turned by the camera's orientation, stretched to size (at the
// copy's own size when size is invalid), device pixel ratio dpr. Something
// to show while the picture is decoded. It is called only for a JPEG file
// that is whole and whose header claims no more than kMaxPicturePixels,
// with a copy that decodes and is no larger than the picture, and not when
// stop is already true. Finding the copy reads only the file's header
// segments; the picture that is returned is the same with or without early.
using Early = std::function<void(const QImage&)>;
files::Result<PictureLoad> load_picture(const QString& path, QSize size, qreal dpr = 1.0,
                                        const std::atomic<bool>* stop = nullptr, const Early& early = {});

}  // namespace pictures
