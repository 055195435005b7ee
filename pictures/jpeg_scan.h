// Our own look at the bytes of a JPEG file, before the decoder gets it.
#pragma once

#include <QIODevice>

#include <cstddef>

namespace pictures {

// True when the JPEG stream at in's position is whole: its marker segments
// lead to a first scan, and an end-of-image marker (FF D9) follows it. The
// decoder fills a truncated scan with grey and calls it a success, so a file
// cut short is told apart here. An end marker inside a header segment (a
// thumbnail's) does not count. Reads in chunks of `chunk` bytes (>= 1) and
// leaves in's position anywhere.
bool jpeg_complete(QIODevice& in, std::size_t chunk = std::size_t(1) << 16);

}  // namespace pictures
