#include "formats.h"

#include <QImageReader>

namespace pictures {

const PictureSuffixes& picture_suffixes() {
    // Each reader names its formats after their usual suffixes ("jpeg" and
    // "jpg", "tif" and "tiff"); they come in lower case.
    static const PictureSuffixes suffixes = [] {
        PictureSuffixes s;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            s.insert(QString::fromLatin1(format).toLower());
        return s;
    }();
    return suffixes;
}

}  // namespace pictures
