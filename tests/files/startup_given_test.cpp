// Start-up with pictures named on the command line: where the settings come
// from, and the list that the pictures make.
#include "files/startup.h"

#include "tests/support/temp_folder.h"

#include <utility>
#include <vector>

namespace files {
namespace {

constexpr auto none = SettingsMessage::none;
constexpr auto faulty = SettingsMessage::faulty;

// The window colour tells which settings file was read.
constexpr std::string_view start_ini = "seznam.txt\r\n1,0,0,1,1\r\n";
constexpr std::string_view photos_ini = "seznam.txt\r\n2,0,0,1,1\r\n";

struct GivenCase {
    const char* name;
    std::vector<std::pair<const char*, std::string_view>> files;  // relative to the folder started in
    std::vector<const char*> pictures;                            // relative to it, made absolute
    std::optional<std::uint32_t> window_colour;                   // unset: the defaults, nothing read
    SettingsMessage message;
};

const GivenCase given_cases[] = {
    {"settings_of_the_start_folder",
     {{"Vavedodov.ini", start_ini}, {"fotky/vavedodov.ini", photos_ini}}, {"fotky/a.jpg", "b.jpg"}, 1, none},
    {"settings_of_the_first_pictures_folder",
     {{"fotky/Vavedodov.ini", photos_ini}, {"jinde/Vavedodov.ini", start_ini}}, {"fotky/a.jpg", "jinde/b.jpg"}, 2, none},
    {"settings_name_in_any_case", {{"fotky/VAVEDODOV.INI", photos_ini}}, {"fotky/a.jpg"}, 2, none},
    {"no_settings_anywhere_gives_defaults_without_a_word", {{"jinde/Vavedodov.ini", photos_ini}},
     {"fotky/a.jpg", "jinde/b.jpg"}, std::nullopt, none},
    {"faulty_start_settings_keep_their_message",
     {{"Vavedodov.ini", "seznam.txt\r\n1,0,0,9,1\r\n"}, {"fotky/Vavedodov.ini", photos_ini}}, {"fotky/a.jpg"}, 1, faulty},
    {"faulty_settings_of_the_pictures_folder_keep_their_message",
     {{"fotky/Vavedodov.ini", "seznam.txt\r\n2,0"}}, {"fotky/a.jpg"}, 2, faulty},
    // The settings name a list file that is not there: no list file is read.
    {"list_file_named_by_the_settings_is_not_read", {{"Vavedodov.ini", "chybí.txt\r\n1,0,0,1,1\r\n"}}, {"a.jpg"}, 1, none},
    {"nothing_left_with_settings", {{"Vavedodov.ini", start_ini}}, {}, 1, none},
    {"nothing_left_without_settings", {}, {}, std::nullopt, none},
};

class GivenStartup : public InTempFolder, public ::testing::WithParamInterface<GivenCase> {};

TEST_P(GivenStartup, SettingsFromTheStartFolderElseThePicturesFolder) {
    write("seznam.txt", "jiný.jpg\r\n");
    for (const auto& [name, bytes] : GetParam().files) write(QString::fromUtf8(name), bytes);
    std::vector<QString> pictures;
    for (const char* p : GetParam().pictures) pictures.push_back(QDir::current().absoluteFilePath(QString::fromUtf8(p)));
    const std::vector<QString> given = pictures;

    const StartupFiles got = read_startup_files(pictures);
    EXPECT_EQ(got.settings.message, GetParam().message);
    EXPECT_EQ(got.settings.values.window_colour, GetParam().window_colour);
    ASSERT_EQ(got.list.size(), given.size());
    for (std::size_t i = 0; i < given.size(); ++i) EXPECT_EQ(got.list.path(i), given[i]);
    EXPECT_EQ(got.list.current(), given.empty() ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GivenStartup, ::testing::ValuesIn(given_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class CommandLine : public InTempFolder {};

// Each path named that gives no picture is carried in the start-up value
// with why, beside the pictures of the others, whatever the settings call
// for; the reasons behind a message are apart.
TEST_F(CommandLine, PathsThatGiveNoPictureAreCarriedWithWhy) {
    write("fotky/a.jpg", "\xFF\xD8\xFF\xE0 a photo");
    write("poznámky.txt", "text");
    const QString here = QDir::currentPath();
    for (const auto& [settings, message] : {std::pair{"", none}, std::pair{"seznam.txt\r\n1,0", faulty}}) {
        SCOPED_TRACE(settings);
        if (*settings) write("Vavedodov.ini", settings);
        const StartupFiles got = read_startup_files(QStringList{"chybí.jpg", "fotky", "poznámky.txt"}, here);
        EXPECT_EQ(got.settings.message, message);
        ASSERT_EQ(got.list.size(), 1u);
        EXPECT_EQ(got.list.path(0), here + QStringLiteral("/fotky/a.jpg"));
        ASSERT_EQ(got.skipped.size(), 2u);
        EXPECT_EQ(got.skipped[0].subject, here + QStringLiteral("/chybí.jpg"));
        EXPECT_FALSE(got.skipped[0].reason.isEmpty());
        EXPECT_EQ(got.skipped[1].subject, here + QStringLiteral("/poznámky.txt"));
        EXPECT_EQ(got.skipped[1].reason, QStringLiteral("not a picture"));
        // The settings' own fault, apart, when they have one.
        ASSERT_EQ(got.reasons.size(), message == none ? 0u : 1u);
        if (message != none) {
            EXPECT_EQ(got.reasons[0].line(), QStringLiteral("Vavedodov.ini: ends before the text colour"));
        }
    }
}

}  // namespace
}  // namespace files
