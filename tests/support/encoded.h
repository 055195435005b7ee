// The bytes of a picture file as Qt writes it, for the tests that read
// pictures. Needs QtGui from the target that includes it.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <string>

namespace support {

// image as a file of format ("png", "jpeg", "bmp", ...) at quality (0..100),
// a progressive JPEG if asked; empty when the writer cannot write it.
inline std::string encoded(const QImage& image, const char* format, int quality = 90, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image)) return {};
    return bytes.toStdString();
}

}  // namespace support
