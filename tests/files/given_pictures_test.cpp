#include "files/given_pictures.h"

#include "tests/support/temp_folder.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

// These cases mix in FIFOs and links, which Windows lacks; its own special
// files are tested in tests/windows.
#ifdef _WIN32
#define MAKE_FIFO(path) GTEST_SKIP() << "Windows has no FIFOs"
#define MAKE_LINK(target, path) GTEST_SKIP() << "links need rights that Windows gives few"
#else
#define MAKE_FIFO(path) ASSERT_EQ(::mkfifo(path, 0600), 0)
#define MAKE_LINK(target, path) ASSERT_EQ(::symlink(target, path), 0)
#endif

namespace files {
namespace {

const PictureSuffixes suffixes = {"jpg", "jpeg", "png", "gif"};

// The first bytes of a JPEG and of a PNG; nothing more is looked at.
constexpr std::string_view jpeg_start = "\xFF\xD8\xFF\xE0 rest of a photo";
constexpr std::string_view png_start = "\x89PNG\r\n\x1A\n rest";

TEST(PathArguments, OptionsAreLeftOutUntilADoubleDash) {
    struct Case {
        QStringList words;
        QStringList paths;
    };
    const Case cases[] = {
        {{}, {}},
        {{"a.jpg", "fotky"}, {"a.jpg", "fotky"}},
        {{"-x", "a.jpg", "--style=fusion"}, {"a.jpg"}},
        {{"a.jpg", "--", "-b.jpg", "--", "c.jpg"}, {"a.jpg", "-b.jpg", "--", "c.jpg"}},
        {{"-"}, {}},
        {{"", "a b.jpg"}, {"", "a b.jpg"}},
    };
    for (const Case& c : cases) EXPECT_EQ(path_arguments(c.words), c.paths) << c.words.join(' ').toStdString();
}

class GivenPictures : public InTempFolder {
protected:
    QString here() const { return QDir::currentPath(); }
    QString at(const QString& relative) const { return here() + QLatin1Char('/') + relative; }
    std::vector<QString> at(const std::vector<QString>& relative) const {
        std::vector<QString> out;
        for (const QString& r : relative) out.push_back(at(r));
        return out;
    }
};

// A folder gives its pictures by suffix, in natural order; not its
// subfolders, hidden files, other files, or things that are not files.
TEST_F(GivenPictures, AFolderGivesItsPicturesInNaturalOrder) {
    for (const char* name : {"fotky/IMG_10.JPG", "fotky/IMG_2.jpg", "fotky/img_3.Png", "fotky/Léto.gif",
                             "fotky/alba.jpeg", "fotky/poznámky.txt", "fotky/bez_přípony", "fotky/.skrytá.jpg",
                             "fotky/vnořená/IMG_1.jpg"})
        write(QString::fromUtf8(name), jpeg_start);
    MAKE_FIFO("fotky/roura.jpg");
    ASSERT_TRUE(QDir().mkdir("fotky/složka.jpg"));
    MAKE_LINK("IMG_2.jpg", "fotky/odkaz.jpg");
    MAKE_LINK("nikde.jpg", "fotky/mrtvý odkaz.jpg");

    const std::vector<QString> expected = at({"fotky/alba.jpeg", "fotky/IMG_2.jpg", "fotky/img_3.Png",
                                              "fotky/IMG_10.JPG", "fotky/Léto.gif", "fotky/odkaz.jpg"});
    std::vector<QString> told;
    EXPECT_EQ(folder_pictures(at("fotky"), suffixes, [&told](const Failure& why) { told.push_back(why.line()); }),
              expected);
    EXPECT_EQ(told, std::vector<QString>{});  // what is no picture is no failure either
    EXPECT_EQ(given_pictures({"fotky"}, here(), suffixes), expected);
    EXPECT_EQ(given_pictures({"fotky/"}, here(), suffixes), expected);
    EXPECT_TRUE(folder_pictures(at("nikde"), suffixes).empty());
    EXPECT_TRUE(folder_pictures(at("fotky/IMG_2.jpg"), suffixes).empty());
}

// Files and folders in the order given; relative paths from the base, not
// from the current folder; what names nothing readable is left out.
TEST_F(GivenPictures, FilesAndFoldersInTheOrderGiven) {
    write("start/a.jpg", jpeg_start);
    write("start/fotky/2.png", png_start);
    write("start/fotky/1.png", png_start);
    write("start/b.jpg", jpeg_start);
    write("start/photo", jpeg_start);       // a photo without a suffix: its bytes tell
    write("start/poznámky.txt", "text");     // neither its name nor its bytes
    write("start/text.jpg", "text");         // its name says picture: the chooser will find out
    write("start/prázdná.jpg", "");
    MAKE_FIFO("start/roura.jpg");  // refused without waiting for a writer
    ASSERT_TRUE(QDir().mkdir("start/prázdná složka"));
    const QString base = at("start");

    struct Case {
        QStringList given;
        std::vector<QString> expected;  // relative to the temporary folder
    };
    const Case cases[] = {
        {{"a.jpg"}, {"start/a.jpg"}},
        {{at("start/b.jpg"), "a.jpg"}, {"start/b.jpg", "start/a.jpg"}},
        {{"b.jpg", "fotky", "a.jpg"}, {"start/b.jpg", "start/fotky/1.png", "start/fotky/2.png", "start/a.jpg"}},
        {{"photo", "poznámky.txt", "text.jpg", "prázdná.jpg"}, {"start/photo", "start/text.jpg", "start/prázdná.jpg"}},
        {{"chybí.jpg", "roura.jpg", "prázdná složka", "/dev/null", ""}, {}},
        {{"a.jpg", "a.jpg"}, {"start/a.jpg", "start/a.jpg"}},
    };
    for (const Case& c : cases) {
        const std::vector<QString> got = given_pictures(c.given, base, suffixes);
        EXPECT_EQ(got, at(c.expected)) << c.given.join(" | ").toStdString();
    }
}

// Each path that gives nothing is told, as given back (absolute), with the
// system's reason or the program's; an empty folder or an empty word gives
// nothing and is no failure.
TEST_F(GivenPictures, EachPathThatGivesNothingIsToldWhy) {
    write("poznámky.txt", "text");
    write("prázdný", "");
    write("a.jpg", jpeg_start);
    ASSERT_TRUE(QDir().mkdir("prázdná složka"));
    MAKE_FIFO("roura.jpg");
    const QString not_a_file = QStringLiteral("not an ordinary file");
    const std::vector<std::pair<QString, QString>> expected = {
        {at("chybí.jpg"), QString::fromStdString(std::generic_category().message(ENOENT))},
        {at("roura.jpg"), not_a_file},
        {QStringLiteral("/dev/null"), not_a_file},
        {at("poznámky.txt"), QStringLiteral("not a picture")},
        {at("prázdný"), QStringLiteral("empty")},
        {at("a.jpg/b.jpg"), QString::fromStdString(std::generic_category().message(ENOTDIR))},
    };
    std::vector<std::pair<QString, QString>> told;
    const std::vector<QString> got =
        given_pictures({"chybí.jpg", "roura.jpg", "/dev/null", "poznámky.txt", "prázdný", "a.jpg/b.jpg",
                        "prázdná složka", "", "a.jpg"},
                       here(), suffixes, [&told](const Failure& why) { told.emplace_back(why.subject, why.reason); });
    EXPECT_EQ(got, std::vector<QString>{at("a.jpg")});
    EXPECT_EQ(told, expected);
}

// A path is taken exactly as the system names it: no backslash or letter
// case is read the way list files are read.
TEST_F(GivenPictures, PathsAreTakenExactly) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows a backslash separates folders and letter case names the same file";
#endif
    write("Fotky/A.jpg", jpeg_start);
    write("a\\b.jpg", jpeg_start);
    const auto got = [&](const char* given) { return given_pictures({QString::fromUtf8(given)}, here(), suffixes); };
    EXPECT_TRUE(got("fotky/a.jpg").empty());
    EXPECT_TRUE(got("Fotky\\A.jpg").empty());
    EXPECT_EQ(got("a\\b.jpg"), std::vector<QString>{at("a\\b.jpg")});
}

}  // namespace
}  // namespace files
