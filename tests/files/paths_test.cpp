#include "files/paths.h"

#include "files/file_io.h"
#include "files/picture_list.h"

#include "tests/support/temp_folder.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace files {
namespace {

class ResolvePath : public InTempFolder {
protected:
    // The base goes first: the relative names below are meant for the temporary folder it sets up.
    void SetUp() override {
        InTempFolder::SetUp();
        write(QStringLiteral("obrazky/prvni.jpg"), "1");
        write(QStringLiteral("Obrázky Léto/Západ slunce.JPG"), "2");
    }
};

// Paths written the way the list files write them, against the files above.
TEST_F(ResolvePath, FindsFileIgnoringCaseAndBackslashes) {
    struct Case {
        const char16_t* written;
        const char* file;  // the file it must name
    };
    const Case cases[] = {
        {u"obrazky/prvni.jpg", "obrazky/prvni.jpg"},
        {u"Obrazky\\Prvni.JPG", "obrazky/prvni.jpg"},
        {u"OBRAZKY/PRVNI.JPG", "obrazky/prvni.jpg"},
        {u".\\obrazky\\..\\Obrazky\\prvni.jpg", "obrazky/prvni.jpg"},
        {u"obrázky léto\\ZÁPAD SLUNCE.jpg", "Obrázky Léto/Západ slunce.JPG"},
    };
    for (const Case& c : cases) {
        const QString written = QString::fromUtf16(c.written);
        const fs::path found = resolve_path(written);
        EXPECT_TRUE(found.is_relative()) << written.toStdString();
        // equivalent compares the files themselves, not the spelling of their paths. With ec a
        // missing file gives false instead of throwing, so the message below is still printed.
        std::error_code ec;
        EXPECT_TRUE(fs::equivalent(found, to_path(QString::fromUtf8(c.file)), ec))
            << written.toStdString() << " gave " << found;
    }
}

TEST_F(ResolvePath, AbsolutePathIgnoringCase) {
    const QString written = QDir::currentPath() + QStringLiteral("\\OBRAZKY\\Prvni.jpg");
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(resolve_path(written), fs::path("obrazky/prvni.jpg"), ec));
}

TEST_F(ResolvePath, NoMatchGivesPathAsWritten) {
    // The first path has a folder that matches and a file that does not: the result must keep the
    // written "Obrazky", not a half-corrected spelling. The third uses an existing file as a
    // folder.
    for (const char16_t* written : {u"Obrazky\\chybi.jpg", u"chybi\\prvni.jpg", u"obrazky/prvni.jpg/x", u""}) {
        const QString text = QString::fromUtf16(written);
        EXPECT_EQ(resolve_path(text), to_path(text)) << text.toStdString();
    }
}

}  // namespace
}  // namespace files

#ifndef _WIN32
namespace files {
namespace {

// Removes its names itself: the toolkit's removal of the folder reads names
// as UTF-8 and would leave those that are not.
class ByteNames : public InTempFolder {
protected:
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(".", ec)) fs::remove_all(entry.path(), ec);
        InTempFolder::TearDown();
    }
};

// A name that is no UTF-8, as a Windows disk or a FAT card has them ("café"
// in Windows-1252 or -1250), given on the command line or found in a
// folder: its text names the very bytes, and the picture opens.
TEST_F(ByteNames, ANameThatIsNoUtf8OpensByItsBytes) {
    const std::string name = "caf\xe9 \xc3(\xf0\x9f\x98\x80).png";  // lone bytes around UTF-8 and a 4-byte character
    {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("picture", f);
        std::fclose(f);
    }
    std::string program = "vavedodov", word = name;
    char* argv[] = {program.data(), word.data()};
    const QStringList words = command_line_words(2, argv, {});
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(to_path(words[1]).native(), name);
    EXPECT_TRUE(words[1].startsWith(QStringLiteral("caf")));
    EXPECT_TRUE(words[1].contains(QString::fromUtf8("\xf0\x9f\x98\x80")));
    const Result<std::string> read = read_whole_file(resolve_path(words[1]), 100);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << std::get<Failure>(read).line().toStdString();
    EXPECT_EQ(std::get<std::string>(read), "picture");
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(to_path(to_text(entry.path().filename())).native(), name);
}

// A list line in Windows-1250 is read as text, and the file it names was
// copied from a Windows disk and bears the line's very bytes, or a name in
// UTF-8: each opens. Bytes as written: "kůň", "Obrázky", "první".
TEST_F(ByteNames, AWindows1250ListLineOpensAFileNamedByItsBytes) {
    struct Case {
        const char* line;
        const char* file;  // its name on the disk, bytes
    };
    const Case cases[] = {
        {"k\xf9\xf2.jpg", "k\xf9\xf2.jpg"},
        {"Obr\xe1zky\\k\xf9\xf2.jpg", "Obr\xe1zky/k\xf9\xf2.jpg"},
        {"obrazky\\K\xf9\xf2.JPG", "Obrazky/k\xf9\xf2.jpg"},
        {"prvn\xed.jpg", "prvn\xc3\xad.jpg"},
    };
    for (const Case& c : cases) {
        const std::string file = c.file;
        if (const auto slash = file.find('/'); slash != std::string::npos)
            fs::create_directories(fs::path(file.substr(0, slash)));
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr) << file;
        std::fputs(c.line, f);
        std::fclose(f);
        const std::optional<QString> entry = PictureList::from_bytes(std::string(c.line) + "\r\n").path(0);
        ASSERT_TRUE(entry.has_value());
        const Result<std::string> read = read_whole_file(resolve_path(*entry), 100);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << std::get<Failure>(read).line().toStdString();
        EXPECT_EQ(std::get<std::string>(read), c.line);
    }
}

}  // namespace
}  // namespace files
#endif
