// Our own look at the bytes of a JPEG file, before the decoder gets it.
#pragma once

#include <QByteArray>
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

// The small JPEG copy of the picture that a camera stores in its Exif block,
// as bytes, for the JPEG stream at in's position; empty when there is none
// or it cannot be trusted. Only the first Exif block (an APP1 segment that
// starts with "Exif\0\0") before the first scan is looked at, and only the
// copy named by its second directory (IFD1: offset 0x0201 and length 0x0202,
// compression 0x0103 JPEG when given). The copy must lie wholly inside that
// segment and start with FF D8; every offset in the block is checked against
// the segment's bounds. Reads the header segments only, and leaves in's
// position anywhere.
QByteArray exif_thumbnail(QIODevice& in);

}  // namespace pictures
