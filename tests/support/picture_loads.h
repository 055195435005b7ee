// What a picture load gave, taken apart for the tests: its status, with a
// failure as Loaded::failed, its picture and its failure.
#pragma once

#include <QImage>

#include <variant>

#include "pictures/loader.h"

namespace support {

using Load = files::Result<pictures::PictureLoad>;

inline pictures::Loaded status_of(const Load& load) {
    const auto* loaded = std::get_if<pictures::PictureLoad>(&load);
    return loaded ? loaded->status : pictures::Loaded::failed;
}

// Null for a failure and for no picture.
inline QImage picture_of(const Load& load) {
    const auto* loaded = std::get_if<pictures::PictureLoad>(&load);
    return loaded ? loaded->image : QImage();
}

// Null when the load gave a value.
inline const files::Failure* failure_of(const Load& load) { return std::get_if<files::Failure>(&load); }

}  // namespace support
