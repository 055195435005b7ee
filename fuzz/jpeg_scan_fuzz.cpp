// Any bytes as a JPEG file: our own scan for its end agrees with a plain
// byte-by-byte reading of the same rules, whatever the size of the chunks it
// reads in; and an Exif thumbnail found in it is a JPEG start taken from
// the file's own bytes, no larger than an APP1 segment can hold. The walk of
// the scans and the frame's reading end on any bytes.
#include "pictures/jpeg_scan.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The marker segments by their lengths up to the first scan (FF DA), then
// any FF D9 after it.
bool complete_plainly(std::string_view s) {
    const auto at = [&](std::size_t i) { return i < s.size() ? int(static_cast<unsigned char>(s[i])) : -1; };
    if (at(0) != 0xFF || at(1) != 0xD8) return false;
    std::size_t i = 2;
    for (;;) {
        if (at(i) != 0xFF) return false;
        while (at(i) == 0xFF) ++i;
        const int marker = at(i++);
        if (marker < 0 || marker == 0xD9) return false;
        if (marker == 0xDA) break;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (at(i) < 0 || at(i + 1) < 0) return false;
        const std::size_t length = std::size_t(at(i) << 8 | at(i + 1));
        if (length < 2 || i + length > s.size()) return false;
        i += length;
    }
    for (; i + 1 < s.size(); ++i)
        if (at(i) == 0xFF && at(i + 1) == 0xD9) return true;
    return false;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}  // QBuffer warns of seeks past the end

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const auto previous = qInstallMessageHandler(quiet);
    (void)previous;
    // The first byte sets the chunk size (1 .. 256), the rest is the file.
    const std::size_t chunk = std::size_t(data[0]) + 1;
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    QByteArray bytes(file.data(), qsizetype(file.size()));
    QBuffer in(&bytes);
    check(in.open(QIODevice::ReadOnly));
    check(pictures::jpeg_complete(in, chunk) == complete_plainly(file));
    check(in.seek(0));
    (void)pictures::jpeg_damage(in);  // ends, within its memory, whatever the bytes
    check(in.seek(0));
    (void)pictures::jpeg_frame(in);
    check(in.seek(0));
    const QByteArray thumbnail = pictures::exif_thumbnail(in);
    if (!thumbnail.isEmpty()) {
        check(thumbnail.startsWith("\xFF\xD8"));
        check(thumbnail.size() <= 65533 - 6 - 8);  // the segment less "Exif\0\0" and the TIFF header
        check(file.find(std::string_view(thumbnail.constData(), std::size_t(thumbnail.size()))) != std::string_view::npos);
    }
    return 0;
}
