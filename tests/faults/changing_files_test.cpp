// Files that change under the readers: a photo cut short or replaced while
// it is decoded, a folder emptied or removed while it is listed, a list or
// settings file rewritten while it is read. Each change is made just before
// a chosen read of the reader (libfiu calls the test there), at every such
// read in turn, so no timing decides what is tried.
#include "files/given_pictures.h"
#include "files/startup.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/faults/game_files.h"
#include "tests/support/qstring_print.h"
#include "tests/faults/readers.h"
#include "tests/faults/system_calls.h"
#include "tests/support/temp_folder.h"

namespace {

const faults::Point reads{"posix/io/rw/read", 0};
const faults::Point folder_reads{"posix/io/dir/readdir", 0};

// Writes bytes over the file at path in place, as an editor that does not
// save to a new file does: the same file, cut to nothing and written anew.
void rewrite_in_place(const QString& path, const std::string& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
}

void cut_to_half(const QString& path) {
    ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2)) << path.toStdString();
}

// Sets the file's time of change back by a day and the given seconds, so
// that a rewrite within the same tick of the system's clock still shows in
// it.
void age(const QString& path, int seconds = 0) {
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 86400 + seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

class ChangingFiles : public InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        ASSERT_TRUE(faults::preload_loaded())
            << "libfiu's fiu_posix_preload.so is not in LD_PRELOAD: run this program through CTest";
    }
};

// A photo cut to half its length before each read of its load in turn:
// the load fails, or gives the photo as it was when the file was opened,
// whole. One rewritten with another is read once more, and gives the new
// photo whole. Another photo put in its place under a new name (as a
// program saves) leaves the opened file as it was.
TEST_F(ChangingFiles, PhotoChangedWhileDecoded) {
    struct Change {
        const char* name;
        std::function<void(const QString&)> act;
        const char* only;  // the one outcome allowed; any known one when null
    };
    const std::string other_jpeg = game_files::camera_photo(200, 160, 21);
    const std::string other_png = game_files::encoded(game_files::noise(150, 100, 22), "png");
    const Change changes[] = {
        {"cut short", cut_to_half, nullptr},
        {"rewritten with another photo",
         [&](const QString& path) { rewrite_in_place(path, path.endsWith(".jpg") ? other_jpeg : other_png); }, "whole"},
        {"replaced under its name",
         [&](const QString& path) {
             write("new", path.endsWith(".jpg") ? other_jpeg : other_png);
             ASSERT_EQ(::rename("new", QFile::encodeName(path).constData()), 0);
         },
         "whole"},
    };
    int runs = 0;
    for (const auto& make_reader : {readers::jpeg_reader, readers::png_reader}) {
        const std::unique_ptr<readers::Reader> reader = make_reader();
        for (const Change& change : changes) {
            int failed = 0;
            bool reached = true;
            for (int k = 1; reached; ++k) {
                ASSERT_NO_THROW(reader->make());  // the photo as it was, anew
                readers::Outcome outcome;
                reached = faults::before_call(reads, k, [&] { change.act(reader->file()); },
                                              [&] { outcome = reader->run(); });
                const std::string what = reader->file().toStdString() + " " + change.name + " before read " + std::to_string(k);
                ASSERT_EQ(outcome.problem, "") << what;
                if (change.only != nullptr) {
                    EXPECT_EQ(outcome.kind, change.only) << what;
                }
                failed += outcome.kind == "failed";
                ++runs;
            }
            if (change.only == nullptr) {
                EXPECT_GT(failed, 0) << reader->file().toStdString() << " " << change.name;
            }
        }
    }
    std::cout << "photos changed while decoded: " << runs << " runs\n";
}

// More pictures than the system hands over at one go (some thousand names
// of this length), so that a change can fall between two parts of a listing.
constexpr int many = 1100;

std::vector<QString> scan() {
    return files::given_pictures({QStringLiteral("fotky")}, QDir::currentPath(), files::picture_suffixes());
}

bool is_subsequence(const std::vector<QString>& part, const std::vector<QString>& whole) {
    auto from = whole.begin();
    for (const QString& p : part) {
        from = std::find(from, whole.end(), p);
        if (from == whole.end()) return false;
        ++from;
    }
    return true;
}

// A folder emptied, or removed with all it holds, before each read of its
// names in turn: the listing gives fewer of its pictures, in their order, and
// the next listing none.
TEST_F(ChangingFiles, FolderEmptiedOrRemovedWhileListed) {
    // Empty files do: a listing reads no file. Made and removed by the
    // system's calls, as thousands of them are.
    const auto fill = [] {
        std::filesystem::remove_all("fotky");
        ASSERT_TRUE(std::filesystem::create_directory("fotky"));
        for (int i = 1; i <= many; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "fotky/IMG_%04d.jpg", i);
            const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
            ASSERT_GE(fd, 0) << name;
            ::close(fd);
        }
    };
    fill();
    const std::vector<QString> whole = scan();
    ASSERT_EQ(whole.size(), std::size_t(many));
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"emptied",
         [] {
             for (const auto& entry : std::filesystem::directory_iterator("fotky")) std::filesystem::remove(entry);
         }},
        {"removed", [] { std::filesystem::remove_all("fotky"); }},
    };
    int runs = 0;
    for (const auto& [name, change] : changes) {
        std::size_t fewest = whole.size();
        // A folder made anew for each read of a name would be thousands: the
        // first reads, one along the way, those around the end of the first
        // part, the last and past it.
        bool passed_the_end = false;
        for (const int k : {1, 2, 550, 1022, 1024, 1026, 1103, 1104}) {
            fill();
            std::vector<QString> got;
            const bool reached = faults::before_call(folder_reads, k, change, [&] { got = scan(); });
            EXPECT_TRUE(is_subsequence(got, whole)) << name << " before name " << k;
            fewest = std::min(fewest, got.size());
            ++runs;
            if (reached) {
                EXPECT_TRUE(scan().empty()) << name << " before name " << k;
            }
            passed_the_end |= !reached;
        }
        EXPECT_TRUE(passed_the_end) << name;
        // Some changes came before the system had handed all the names over.
        EXPECT_LT(fewest, whole.size()) << name;
    }
    std::cout << "folders changed while listed: " << runs << " runs\n";
}

// The list file, or the settings file, rewritten in place before each read
// of start-up in turn: start-up gives the file as it was or as it is now,
// whole, never a mix of the two.
TEST_F(ChangingFiles, ListOrSettingsRewrittenWhileRead) {
    const std::string old_list = game_files::list_of(3000, "jaro/foto");
    struct Case {
        const char* file;
        std::string now;
    };
    const Case cases[] = {
        {"seznam.txt", game_files::list_of(5000, "leto/foto")},                  // longer
        {"seznam.txt", game_files::list_of(100, "leto/foto")},                   // shorter
        {"seznam.txt", game_files::list_of(3000, "leto/foto")},                  // the same size
        {"Vavedodov.ini", "seznam.txt\r\n255,65280,16711680,2,2.5\r\n"},        // the same size
        {"Vavedodov.ini", "seznam.txt\r\n255,65280,16711680,2,2.5,\"dlouhy\"\r\n"},  // longer
    };
    ASSERT_EQ(game_files::list_of(3000, "leto/foto").size(), old_list.size());
    int runs = 0;
    for (const Case& c : cases) {
        write("Vavedodov.ini", game_files::settings);
        write("seznam.txt", old_list);
        const files::StartupFiles before = files::read_startup_files();
        write(c.file, c.now);
        const files::StartupFiles after = files::read_startup_files();
        ASSERT_EQ(after.settings.message, files::SettingsMessage::none);
        const auto same = [](const files::StartupFiles& a, const files::StartupFiles& b) {
            if (a.settings.message != b.settings.message || a.settings.values != b.settings.values ||
                a.list.size() != b.list.size())
                return false;
            for (std::size_t i = 0; i < a.list.size(); ++i)
                if (a.list.entry(i) != b.list.entry(i)) return false;
            return true;
        };
        bool reached = true;
        for (int k = 1; reached; ++k) {
            write("Vavedodov.ini", game_files::settings);
            write("seznam.txt", old_list);
            age(QString::fromUtf8(c.file));
            files::StartupFiles got;
            reached = faults::before_call(reads, k, [&] { rewrite_in_place(QString::fromUtf8(c.file), c.now); },
                                          [&] { got = files::read_startup_files(); });
            ++runs;
            EXPECT_TRUE(same(got, before) || same(got, after))
                << c.file << " of " << c.now.size() << " bytes, rewritten before read " << k << ": "
                << got.list.size() << " entries, message " << int(got.settings.message);
        }
    }
    std::cout << "list and settings files rewritten while read: " << runs << " runs\n";
}

// A list file rewritten before every read, with one version and then the
// other, never holds still: it cannot be read, and start-up calls for the
// message of faulty settings, with no list. Each rewrite gets a time of its
// own, as rewrites further apart than a tick of the clock do.
TEST_F(ChangingFiles, AListThatNeverHoldsStillCannotBeRead) {
    write("Vavedodov.ini", game_files::settings);
    write("seznam.txt", game_files::list_of(3000));
    const std::string versions[] = {game_files::list_of(4000), game_files::list_of(3000)};
    int rewrites = 0;
    files::StartupFiles got;
    faults::before_each_call(
        reads,
        [&] {
            rewrite_in_place(QStringLiteral("seznam.txt"), versions[rewrites % 2]);
            age(QStringLiteral("seznam.txt"), ++rewrites);
        },
        [&] { got = files::read_startup_files(); });
    EXPECT_EQ(got.settings.message, files::SettingsMessage::faulty);
    EXPECT_TRUE(got.list.empty());
    // The reason names the list file, not the settings file whose message it is.
    ASSERT_EQ(got.reasons.size(), 1u);
    EXPECT_EQ(got.reasons[0].line(), QStringLiteral("seznam.txt: changed while it was read, 3 times"));
    // Once it holds still, it reads.
    EXPECT_EQ(files::read_startup_files().list.size(), rewrites % 2 == 1 ? 4000u : 3000u);
}

}  // namespace
