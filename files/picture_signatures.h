// The picture formats that a file's first bytes announce.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace files {

// How many first bytes announced_format looks at, at most.
inline constexpr qsizetype kSignatureBytes = 8;

// The format (as the toolkit's readers name it) that a file starting with
// head announces, for JPEG, PNG, GIF and BMP; empty for any other start.
// Told the format, a reader goes straight to its decoder instead of asking
// each decoder it has in turn, which costs milliseconds and memory.
inline QByteArray announced_format(QByteArrayView head) {
    if (head.startsWith("\xFF\xD8\xFF")) return QByteArrayLiteral("jpeg");
    if (head.startsWith("\x89PNG\r\n\x1A\n")) return QByteArrayLiteral("png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QByteArrayLiteral("gif");
    if (head.startsWith("BM")) return QByteArrayLiteral("bmp");
    return {};
}

}  // namespace files
