// Hostile files in the game's folder: FIFOs, devices, a sparse list past
// the size limit, an entry longer than any path. Each gives the outcome of a
// file that cannot be read, at once: the window comes, with its message if
// the settings call for one.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/file_makers.h"
#include "shell/main_window.h"
#include "tests/support/window_fixtures.h"
#include "tests/support/window_helpers.h"

namespace shell {
namespace {

const QString kMissing = QStringLiteral("Nebyl nalezen inicializační soubor vavedodov.ini");
const QString kFaulty = QStringLiteral("Nastala chyba při načítání inicializačního souboru vavedodov.ini");

const QString kLongEntry = QString(40000, QLatin1Char('x')) + QStringLiteral(".png");

// Windows has no FIFOs and no /dev, and those cases skip there; its own
// devices go by name: see the device cases below.
void fifo(const support::GameFolder& f, const QString& name) { support::make_fifo(f.path(name)); }
void link_to(const support::GameFolder& f, const QString& name, const char* target) {
    support::make_symlink(f.path(name), QString::fromUtf8(target));
}
void good_settings(const support::GameFolder& f) { f.settings("12632256\r\n0\r\n0\r\n1\r\n1\r\n"); }

struct StartCase {
    const char* name;
    std::function<void(const support::GameFolder&)> make;
    QStringList messages;
    std::size_t entries;
};

const StartCase start_cases[] = {
    {"settings_fifo", [](auto& f) { fifo(f, "Vavedodov.ini"); }, {kMissing}, 0},
    {"settings_zero_device", [](auto& f) { link_to(f, "Vavedodov.ini", "/dev/zero"); }, {kMissing}, 0},
    {"list_fifo", [](auto& f) { good_settings(f); fifo(f, "list.txt"); }, {kFaulty}, 0},
    {"list_zero_device", [](auto& f) { good_settings(f); link_to(f, "list.txt", "/dev/zero"); }, {kFaulty}, 0},
    {"list_past_1_GiB",
     [](auto& f) {
         good_settings(f);
         support::make_sparse(f.path("list.txt"), (1 << 30) + 1);  // costs nothing
     },
     {kFaulty}, 0},
    {"first_picture_fifo", [](auto& f) { good_settings(f); f.list({"fifo.png", "red.png"}); fifo(f, "fifo.png"); }, {}, 2},
    {"first_picture_zero_device",
     [](auto& f) { good_settings(f); f.list({"zero.png", "red.png"}); link_to(f, "zero.png", "/dev/zero"); }, {}, 2},
    {"first_entry_too_long", [](auto& f) { good_settings(f); f.list({kLongEntry, "red.png"}); }, {}, 2},
#ifdef _WIN32
    {"list_null_device",
     [](auto& f) { f.write("Vavedodov.ini", "NUL\r\n12632256\r\n0\r\n0\r\n1\r\n1\r\n"); }, {kFaulty}, 0},
    {"first_picture_console", [](auto& f) { good_settings(f); f.list({"CON", "red.png"}); }, {}, 2},
    {"first_picture_serial_port", [](auto& f) { good_settings(f); f.list({"com1.png", "red.png"}); }, {}, 2},
#endif
};

class HostileStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(HostileStart, TheWindowComesWithTheMessageOfAFileThatCannotBeRead) {
    support::GameFolder folder;
    folder.picture("red.png", {0xff0000});
    ASSERT_FILES_MADE(GetParam().make(folder));
    support::MessageRecorder messages;
    MainWindow w(shell::read_startup());
    w.show_centred();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(messages.texts, GetParam().messages);
    // The list as the chooser shows it: the hostile first entry without a
    // picture or a name (the long entry never became text), then red.png.
    // Each picture that cannot be read has its line on the error output.
    std::vector<QString> names{QStringLiteral("Bez obrázku")};
    if (GetParam().entries == 2) names.push_back(QStringLiteral("red.png"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(support::names_from_current(w), names);
    const std::string told = support::captured_errors();
    if (GetParam().entries == 2) {
        EXPECT_NE(told.find("vavedodov: "), std::string::npos) << told;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileStart, ::testing::ValuesIn(start_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A factor whose shuffle would outlast any player's wait is refused as the
// settings' faults are: their message, the default factor, no list, and why
// on the error output; the largest one taken is taken.
TEST(HostileSettings, AFactorWhoseShuffleCouldNotEndIsAFault) {
    for (const char* factor : {"1e308", "9223372036854775808", "5000000.005"}) {
        support::GameFolder folder;
        folder.picture("red.png", {0xff0000});
        folder.list({"red.png"});
        folder.settings(QByteArray("0\r\n0\r\n0\r\n1\r\n") + factor + "\r\n");
        const files::StartupFiles got = shell::read_startup().files;
        EXPECT_EQ(got.settings.message, files::SettingsMessage::faulty) << factor;
        EXPECT_FALSE(got.settings.values.factor.has_value()) << factor;
        EXPECT_TRUE(got.list.empty()) << factor;
        ASSERT_EQ(got.reasons.size(), 1u) << factor;
        EXPECT_EQ(got.reasons[0].line(), QStringLiteral("Vavedodov.ini: line 6: shuffle factor \"%1\" is more than "
                                                        "5000000, whose shuffle ends in seconds")
                                             .arg(QLatin1String(factor)));
    }
    support::GameFolder folder;
    folder.picture("red.png", {0xff0000});
    folder.list({"red.png"});
    folder.settings("0\r\n0\r\n0\r\n1\r\n5000000\r\n");
    const files::StartupFiles got = shell::read_startup().files;
    EXPECT_EQ(got.settings.message, files::SettingsMessage::none);
    EXPECT_EQ(got.settings.values.factor, QStringLiteral("5000000"));
    EXPECT_EQ(got.list.size(), 1u);
}

// In the chooser, each hostile picture keeps the preview that was shown.
TEST(HostileChooser, EachHostilePictureKeepsThePreview) {
    support::GameFolder folder;
    folder.picture("red.png", {0xff0000});
    folder.picture("green.png", {0x00ff00});
    ASSERT_TRUE(QDir(folder.path(".")).mkdir("folder.png"));
#ifdef _WIN32
    // Windows has no FIFOs and no /dev: two of its devices by name instead.
    const QString fifo_entry = QStringLiteral("NUL"), zero_entry = QStringLiteral("COM1.png");
#else
    const QString fifo_entry = QStringLiteral("fifo.png"), zero_entry = QStringLiteral("zero.png");
    fifo(folder, fifo_entry);
    link_to(folder, zero_entry, "/dev/zero");
#endif
    folder.list({"red.png", fifo_entry, zero_entry, kLongEntry, "folder.png", "green.png"});
    good_settings(folder);
    support::MessageRecorder messages;
    MainWindow w(shell::read_startup());
    w.open_chooser();
    PictureChooser* chooser = support::chooser_of(w);
    ASSERT_NE(chooser, nullptr);
    const auto press_next = [&] {
        QTest::mouseClick(chooser->findChild<QPushButton*>("nextButton"), Qt::LeftButton);
        return support::wait_for_picture(*chooser);
    };
    const auto colour = [&] {
        const QImage p = support::preview_picture(*chooser);
        return p.isNull() ? QRgb(0) : p.pixel(4, 4);
    };
    const auto red = [&] { return colour() == qRgb(255, 0, 0); };
    ASSERT_TRUE(support::wait_for_picture(*chooser));
    ASSERT_TRUE(red());
    for (std::ptrdiff_t entry = 1; entry <= 4; ++entry) {
        ASSERT_TRUE(press_next());
        EXPECT_TRUE(red()) << "entry " << entry;
    }
    ASSERT_TRUE(press_next());
    EXPECT_EQ(colour(), qRgb(0, 255, 0));
    EXPECT_TRUE(messages.texts.isEmpty());
}

}  // namespace
}  // namespace shell
