/*
 * Checks resolve_path against two real files made in a temporary folder. A path that differs from
 * the disk in letter case or separators must still lead to its file, and a path with no match must
 * come back as written.
 */
#include "files/paths.h"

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
