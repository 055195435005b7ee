/*
 * Checks what read_startup_files() makes of a folder's contents, one table row at a time. The test
 * writes the row's files, makes a single call, then compares the message, whether the settings
 * were read, and the entries in order. The settings are read first because their first line gives
 * the path of the list. When they are absent or faulty, the list yields no entries even though it
 * is there.
 */
#include "startup.h"

#include "test_support.h"

#include <utility>
#include <vector>

namespace pictures {
namespace {

struct StartupCase {
    const char* name;
    std::vector<std::pair<const char*, std::string_view>> files;  // UTF-8 name, bytes
    SettingsMessage message;
    std::vector<QString> entries;
    // Also true in rows that are faulty only because of the list: good settings are kept when the
    // list cannot be read.
    bool settings_complete;  // all five items read
};

constexpr std::string_view good_ini = "seznam.txt\r\n0,255,0,1,1\r\n";
constexpr std::string_view two_pictures = "a.jpg\r\nb.jpg";
constexpr auto none = SettingsMessage::none;
constexpr auto faulty = SettingsMessage::faulty;
constexpr auto missing = SettingsMessage::missing;

// An empty list file is no fault and gives zero entries; a list path that is empty, leads nowhere
// or names a folder is one. In the last row the settings spell the name in cp1250, E1 for á and F9
// for ů, and it must match the file written under its Unicode name.
const StartupCase startup_cases[] = {
    {"no_settings_file", {{"seznam.txt", two_pictures}}, missing, {}, false},
    {"settings_and_list", {{"Vavedodov.ini", good_ini}, {"seznam.txt", two_pictures}}, none, {"a.jpg", "b.jpg"}, true},
    {"settings_name_lower_case", {{"vavedodov.ini", good_ini}, {"seznam.txt", two_pictures}}, none, {"a.jpg", "b.jpg"}, true},
    {"settings_name_upper_case", {{"VAVEDODOV.INI", good_ini}, {"seznam.txt", two_pictures}}, none, {"a.jpg", "b.jpg"}, true},
    {"settings_faulty_list_not_read", {{"Vavedodov.ini", "seznam.txt\r\n0,255,0,7,1\r\n"}, {"seznam.txt", two_pictures}}, faulty, {}, false},
    {"list_missing", {{"Vavedodov.ini", good_ini}}, faulty, {}, true},
    {"list_path_empty", {{"Vavedodov.ini", "\r\n0,255,0,1,1\r\n"}, {"seznam.txt", two_pictures}}, faulty, {}, true},
    {"list_path_is_a_folder", {{"Vavedodov.ini", "obrazky\r\n0,0,0,1,1\r\n"}, {"obrazky/a.jpg", "x"}}, faulty, {}, true},
    {"list_without_a_line", {{"Vavedodov.ini", good_ini}, {"seznam.txt", ""}}, none, {}, true},
    {"list_path_windows_style", {{"Vavedodov.ini", "Obrazky\\SEZNAM.TXT\r\n0,0,0,1,1"}, {"obrazky/seznam.txt", "c.jpg\r\n"}}, none, {"c.jpg"}, true},
    {"list_name_in_cp1250", {{"Vavedodov.ini", "Seznam obr\xE1zk\xF9.txt\r\n0,0,0,1,1"}, {"Seznam obrázků.txt", "d.jpg"}}, none, {"d.jpg"}, true},
};

class ReadStartupFiles : public InTempFolder, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(ReadStartupFiles, ReadsSettingsThenList) {
    for (const auto& [name, bytes] : GetParam().files) write(QString::fromUtf8(name), bytes);
    const StartupFiles got = read_startup_files();
    EXPECT_EQ(got.settings.message, GetParam().message);
    EXPECT_EQ(got.settings.values.factor.has_value(), GetParam().settings_complete);
    // Fatal, because the loop below indexes the expected entries by the size of the list read.
    ASSERT_EQ(got.list.size(), GetParam().entries.size());
    for (std::size_t i = 0; i < got.list.size(); ++i) EXPECT_EQ(got.list.entry(i), GetParam().entries[i]);
    // Entry 0 is current when there is one; otherwise there is none.
    EXPECT_EQ(got.list.current(), got.list.empty() ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadStartupFiles, ::testing::ValuesIn(startup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pictures
