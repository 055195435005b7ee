// Reading files: only regular ones, never waiting on one that is not, and
// never more than the bytes asked for.
#include "files/file_io.h"

#include "tests/support/file_makers.h"
#include "tests/support/temp_folder.h"

#include <functional>
#include <limits>
#include <string>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace files {
namespace {

using Status = FileBytes::Status;

// Files of every kind that a settings file, list file or picture might be.
class FileKinds : public InTempFolder {
protected:
    struct Case {
        const char* name;
        std::function<void()> make;
        Status status;
        std::string bytes;
    };

    // Makes each case's file and reads it with a limit of 10 bytes, whole and
    // through a QFile.
    static void check(const Case& c) {
        SCOPED_TRACE(c.name);
        c.make();
        const FileBytes got = read_whole_file(c.name, 10);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.bytes, c.bytes);

        QFile file;
        EXPECT_EQ(open_regular(file, c.name), c.status != Status::unreadable);
        EXPECT_EQ(file.isOpen(), c.status != Status::unreadable);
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
        {"ten_bytes", [] { write("ten_bytes", "0123456789"); }, Status::read, "0123456789"},
        {"empty", [] { write("empty", ""); }, Status::read, ""},
        {"eleven_bytes", [] { write("eleven_bytes", "0123456789A"); }, Status::too_large, ""},
        {"sparse_gigabytes", [] { support::make_sparse("sparse_gigabytes", std::uint64_t(3) << 30); }, Status::too_large, ""},
        {"missing", [] {}, Status::unreadable, ""},
        {"folder", [] { ASSERT_TRUE(QDir().mkdir("folder")); }, Status::unreadable, ""},
    };
    for (const Case& c : cases) check(c);
}

// A link, a FIFO, a device and a socket: the FIFO, the devices and the socket
// are refused at once, and none of these cases waits. Windows' own devices,
// which go by name, are tested in tests/windows.
TEST_F(FileKinds, FollowsLinksAndRefusesFifosDevicesAndSockets) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs, no /dev and no Unix sockets, and links need rights a test lacks";
#else
    const Case cases[] = {
        {"link_to_file", [] { write("target", "abc"); support::make_symlink("link_to_file", "target"); }, Status::read, "abc"},
        {"fifo", [] { support::make_fifo("fifo"); }, Status::unreadable, ""},
        {"zero_device", [] { support::make_symlink("zero_device", "/dev/zero"); }, Status::unreadable, ""},
        {"random_device", [] { support::make_symlink("random_device", "/dev/urandom"); }, Status::unreadable, ""},
        {"socket", [this] { unix_socket("socket"); }, Status::unreadable, ""},
    };
    for (const Case& c : cases) check(c);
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
        const FileBytes got = read_whole_file("/proc/self/status", cap);
        ASSERT_EQ(got.status, Status::read);
        EXPECT_NE(got.bytes.find("Name:"), std::string::npos);
        EXPECT_GT(got.bytes.size(), 100u);
    }
#endif
}

TEST_F(FileKinds, AnOpenedFileReadsWhole) {
    write("picture.bin", "\xFF\xD8 bytes");
    QFile file;
    ASSERT_TRUE(open_regular(file, "picture.bin"));
    EXPECT_EQ(file.readAll(), QByteArray("\xFF\xD8 bytes"));
    EXPECT_TRUE(file.seek(2));
    EXPECT_EQ(file.read(5), QByteArray(" byte"));
}

}  // namespace
}  // namespace files
