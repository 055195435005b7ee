#include "files/startup.h"

#include "tests/support/file_makers.h"
#include "tests/support/temp_folder.h"

#include <functional>
#include <utility>
#include <vector>

namespace files {
namespace {

struct StartupCase {
    const char* name;
    std::vector<std::pair<const char*, std::string_view>> files;  // UTF-8 name, bytes
    SettingsMessage message;
    std::vector<QString> entries;
    bool settings_complete;  // all five items read
};

constexpr std::string_view good_ini = "seznam.txt\r\n0,255,0,1,1\r\n";
constexpr std::string_view two_pictures = "a.jpg\r\nb.jpg";
constexpr auto none = SettingsMessage::none;
constexpr auto faulty = SettingsMessage::faulty;
constexpr auto missing = SettingsMessage::missing;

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
    ASSERT_EQ(got.list.size(), GetParam().entries.size());
    for (std::size_t i = 0; i < got.list.size(); ++i) EXPECT_EQ(got.list.entry(i), GetParam().entries[i]);
    // Entry 0 is current when there is one; otherwise there is none.
    EXPECT_EQ(got.list.current(), got.list.empty() ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadStartupFiles, ::testing::ValuesIn(startup_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hostile files in place of the settings file or the list file: each gives
// the outcome of a file that cannot be read, at once, without reading a byte
// it should not.
struct HostileCase {
    const char* name;
    std::function<void()> make;  // in the current folder
    SettingsMessage message;
    bool settings_complete;
};

// Windows has no FIFOs and no /dev, and those rows skip there; its own
// devices go by name: see the device rows below.
using support::make_fifo;
using support::make_sparse;
const auto make_link = support::make_symlink;
void write_file(const char* name, const std::string& bytes) {
    QFile f(QString::fromUtf8(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}
void good_settings() { write_file("Vavedodov.ini", std::string(good_ini)); }
// A good settings file padded with blank lines to exactly size bytes.
std::string padded_ini(std::size_t size) {
    std::string ini(good_ini);
    return ini + std::string(size - ini.size(), '\n');
}

const HostileCase hostile_cases[] = {
    // Named as what it is, not as a path that names nothing.
    {"list_path_empty", [] { write_file("Vavedodov.ini", "\r\n0,255,0,1,1\r\n"); }, faulty, true},
    {"settings_fifo", [] { make_fifo("Vavedodov.ini"); }, missing, false},
    {"settings_zero_device", [] { make_link("Vavedodov.ini", "/dev/zero"); }, missing, false},
    {"settings_folder", [] { ASSERT_TRUE(QDir().mkdir("Vavedodov.ini")); }, missing, false},
    {"settings_past_64_KiB", [] { write_file("Vavedodov.ini", padded_ini(64 * 1024 + 1)); }, faulty, false},
    {"settings_of_64_KiB",
     [] { write_file("Vavedodov.ini", padded_ini(64 * 1024)); write_file("seznam.txt", "a.jpg"); }, none, true},
    {"list_fifo", [] { good_settings(); make_fifo("seznam.txt"); }, faulty, true},
    {"list_zero_device", [] { good_settings(); make_link("seznam.txt", "/dev/zero"); }, faulty, true},
    {"list_past_1_GiB", [] { good_settings(); make_sparse("seznam.txt", kMaxListBytes + 1); }, faulty, true},
#ifdef _WIN32
    // Names that are devices in every folder on Windows, as the list's path.
    {"list_null_device", [] { write_file("Vavedodov.ini", "NUL\r\n0,255,0,1,1\r\n"); }, faulty, true},
    {"list_console", [] { write_file("Vavedodov.ini", "con.txt\r\n0,255,0,1,1\r\n"); }, faulty, true},
    {"list_serial_port_in_a_folder",
     [] {
         ASSERT_TRUE(QDir().mkdir("obrazky"));
         write_file("Vavedodov.ini", "obrazky\\COM1\r\n0,255,0,1,1\r\n");
     },
     faulty, true},
#endif
};

class HostileStartupFiles : public InTempFolder, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileStartupFiles, GiveTheOutcomeOfAFileThatCannotBeRead) {
    ASSERT_FILES_MADE(GetParam().make());
    const StartupFiles got = read_startup_files();
    EXPECT_EQ(got.settings.message, GetParam().message);
    EXPECT_EQ(got.settings.values.factor.has_value(), GetParam().settings_complete);
    EXPECT_EQ(got.list.size(), GetParam().message == none ? 1u : 0u);
    // The file behind a message, and why it could not be read.
    ASSERT_EQ(got.reasons.size(), GetParam().message == none ? 0u : 1u);
    for (const Failure& why : got.reasons) {
        EXPECT_FALSE(why.subject.isEmpty());
        EXPECT_FALSE(why.reason.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStartupFiles, ::testing::ValuesIn(hostile_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace files
