// Reading files: only regular ones, never waiting on one that is not, and
// never more than the bytes asked for.
#include "files/file_io.h"

#include "tests/support/file_makers.h"
#include "tests/support/temp_folder.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <variant>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace files {
namespace {

enum class Gives { bytes, too_large, unreadable };

// The reasons the program gives itself; other failures give the system's text.
constexpr const char* not_a_file = "not an ordinary file";
constexpr const char* past_ten_bytes = "larger than 10 bytes";

// Checks that got is a failure of kind, naming the file, with its reason:
// reason when given, else the system's text.
void expect_failure(const Failure* got, const char* name, Failure::Kind kind, const char* reason) {
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->subject, QString::fromUtf8(name));
    EXPECT_EQ(got->kind, kind);
    if (reason) EXPECT_EQ(got->reason, QString::fromUtf8(reason));
    else EXPECT_FALSE(got->reason.isEmpty());
}

// Files of every kind that a settings file, list file or picture might be.
class FileKinds : public InTempFolder {
protected:
    struct Case {
        const char* name;
        std::function<void()> make;
        Gives gives;
        std::string bytes;
        const char* reason = nullptr;  // unless bytes: ours; null for the system's text
    };

    // Makes each case's file and reads it with a limit of 10 bytes, whole and
    // through a QFile.
    static void check(const Case& c) {
        SCOPED_TRACE(c.name);
        ASSERT_FILES_MADE(c.make());
        const Result<std::string> got = read_whole_file(c.name, 10);
        if (c.gives == Gives::bytes) {
            ASSERT_TRUE(std::holds_alternative<std::string>(got));
            EXPECT_EQ(std::get<std::string>(got), c.bytes);
        } else {
            const auto kind = c.gives == Gives::too_large ? Failure::Kind::too_large : Failure::Kind::unreadable;
            expect_failure(std::get_if<Failure>(&got), c.name, kind, c.reason);
        }

        const Result<std::unique_ptr<QFile>> opened = open_regular(c.name);
        if (c.gives == Gives::unreadable) {
            expect_failure(std::get_if<Failure>(&opened), c.name, Failure::Kind::unreadable, c.reason);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::unique_ptr<QFile>>(opened));
            EXPECT_TRUE(std::get<std::unique_ptr<QFile>>(opened)->isOpen());
        }
    }

#ifndef _WIN32
    void TearDown() override {
        if (socket_ >= 0) ::close(socket_);
        InTempFolder::TearDown();
    }
    void unix_socket(const char* name) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, name, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    int socket_ = -1;
#endif
};

// What each kind of file gives, read with a limit of 10 bytes.
TEST_F(FileKinds, ReadsOnlyRegularFilesWithinTheLimit) {
    const Case cases[] = {
        {"ten_bytes", [] { write("ten_bytes", "0123456789"); }, Gives::bytes, "0123456789"},
        {"empty", [] { write("empty", ""); }, Gives::bytes, ""},
        {"eleven_bytes", [] { write("eleven_bytes", "0123456789A"); }, Gives::too_large, "", past_ten_bytes},
        {"sparse_gigabytes", [] { support::make_sparse("sparse_gigabytes", std::uint64_t(3) << 30); },
         Gives::too_large, "", past_ten_bytes},
        {"missing", [] {}, Gives::unreadable, ""},
        {"folder", [] { ASSERT_TRUE(QDir().mkdir("folder")); }, Gives::unreadable, ""},
    };
    for (const Case& c : cases) ASSERT_FILES_MADE(check(c));
}

// A link, a FIFO, a device and a socket: the FIFO, the devices and the socket
// are refused at once, and none of these cases waits. Windows' own devices,
// which go by name, are tested in tests/windows.
TEST_F(FileKinds, FollowsLinksAndRefusesFifosDevicesAndSockets) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs, no /dev and no Unix sockets, and links need rights a test lacks";
#else
    const Case cases[] = {
        {"link_to_file", [] { write("target", "abc"); support::make_symlink("link_to_file", "target"); }, Gives::bytes,
         "abc"},
        {"fifo", [] { support::make_fifo("fifo"); }, Gives::unreadable, "", not_a_file},
        {"zero_device", [] { support::make_symlink("zero_device", "/dev/zero"); }, Gives::unreadable, "", not_a_file},
        {"random_device", [] { support::make_symlink("random_device", "/dev/urandom"); }, Gives::unreadable, "",
         not_a_file},
        {"socket", [this] { unix_socket("socket"); }, Gives::unreadable, ""},
    };
    for (const Case& c : cases) ASSERT_FILES_MADE(check(c));
#endif
}

// A file whose size the system gives as 0 although it holds text, as the
// files under /proc do, is read whole however large the cap: the buffer
// grows from one byte, and the largest cap does not wrap round to none.
TEST_F(FileKinds, AFileLargerThanItsReportedSizeReadsWholeUnderAnyCap) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no files that report a size of 0 and hold more";
#else
    for (const std::uint64_t cap : {std::uint64_t(1) << 20, std::numeric_limits<std::uint64_t>::max()}) {
        SCOPED_TRACE(cap);
        const Result<std::string> got = read_whole_file("/proc/self/status", cap);
        ASSERT_TRUE(std::holds_alternative<std::string>(got));
        const std::string& bytes = std::get<std::string>(got);
        EXPECT_NE(bytes.find("Name:"), std::string::npos);
        EXPECT_GT(bytes.size(), 100u);
    }
#endif
}

TEST_F(FileKinds, AnOpenedFileReadsWhole) {
    write("picture.bin", "\xFF\xD8 bytes");
    const Result<std::unique_ptr<QFile>> opened = open_regular("picture.bin");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<QFile>>(opened));
    QFile& file = *std::get<std::unique_ptr<QFile>>(opened);
    EXPECT_EQ(file.readAll(), QByteArray("\xFF\xD8 bytes"));
    EXPECT_TRUE(file.seek(2));
    EXPECT_EQ(file.read(5), QByteArray(" byte"));
}

// An empty path names no file, not the current folder.
TEST(EmptyPath, FailsWithItsReason) {
    const Result<std::string> read = read_whole_file({}, 10);
    expect_failure(std::get_if<Failure>(&read), "", Failure::Kind::unreadable, "no path");
    const Result<std::unique_ptr<QFile>> opened = open_regular({});
    expect_failure(std::get_if<Failure>(&opened), "", Failure::Kind::unreadable, "no path");
}

}  // namespace
}  // namespace files
