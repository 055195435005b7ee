// The game's fixed list of picture formats against what the toolkit reads on
// the machine the tests run on, which has the toolkit's plug-in package.
#include <QImageReader>
#include <gtest/gtest.h>

#include "files/given_pictures.h"
#include "tests/support/temp_folder.h"

namespace pictures {
namespace {

using files::picture_suffixes;
using files::PictureSuffixes;

// Formats of packages that the game does not ask for (the drawing plug-in),
// which a developer's machine may have.
const PictureSuffixes other_packages = {"svg", "svgz"};

// Other names of JPEG that a toolkit may not list (Qt 6.4 does not list
// "jfif", 6.8 does); the loader tells JPEG from the content whatever the name.
const PictureSuffixes jpeg_names = {"jfif"};

TEST(PictureSuffixes, AreTheFormatsTheToolkitReads) {
    PictureSuffixes toolkit;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        toolkit.insert(QString::fromLatin1(format).toLower());
    for (const QString& suffix : picture_suffixes())
        EXPECT_TRUE(toolkit.contains(suffix) || (jpeg_names.contains(suffix) && toolkit.contains("jpeg")))
            << "listed, but the toolkit does not read it: " << suffix.toStdString();
    for (const QString& format : toolkit)
        EXPECT_TRUE(picture_suffixes().contains(format) || other_packages.contains(format))
            << "the toolkit reads it, but it is not listed: " << format.toStdString();
}

}  // namespace
}  // namespace pictures
