// Our own look at the bytes of a JPEG file, before the decoder gets it.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <cstddef>
#include <optional>
#include <vector>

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

// The frame of a JPEG picture as its header (SOF0 to SOF15) gives it: its
// size, its components' sampling and whether it is progressive.
struct JpegFrame {
    struct Component {
        int h = 1, v = 1;  // sampling factors, 1 to 4
    };
    int width = 0, height = 0;  // >= 1
    bool progressive = false;
    std::vector<Component> components;  // 1 to 4

    // The samples of all components together, after their sampling: what a
    // progressive decoder keeps a coefficient of, two bytes each, for the
    // whole picture.
    qint64 samples() const;
};

// The frame of the JPEG stream at in's position, from the header segments
// before its first scan; nullopt when there is none or it breaks (a height
// of 0, left to a later marker, included). Leaves in's position anywhere.
std::optional<JpegFrame> jpeg_frame(QIODevice& in);

// What a walk of a JPEG stream's scans found: the codes of every scan read
// as the decoder reads them, restart markers, and the progression of a
// progressive picture. The decoder, given such a stream, fills what is
// missing with grey and calls the picture whole, or warns and goes on.
enum class JpegDamage {
    none,        // nothing wrong found, or a structure this walk leaves to the decoder
    cut_short,   // the stream ends inside a segment or a scan
    damaged,     // a scan ends before its last block, holds a code no table has,
                 // misses a restart marker or breaks the progression
    incomplete,  // the end marker comes before every component (or, when
                 // progressive, every coefficient) was scanned in full
};

// Walks the JPEG stream at in's position to its end marker. Bytes between
// a scan's data and the next marker (which cameras often leave, and the
// decoder only warns of) are no damage. Reads in chunks, keeps a bit for
// each coefficient of a progressive picture of at most 16384 x 16384
// pixels in three full components (100 MB; larger ones' refining scans are
// not walked), and leaves in's position anywhere.
JpegDamage jpeg_damage(QIODevice& in);

}  // namespace pictures
