#include "tests/support/file_makers.h"

#include <QFile>

#include <gtest/gtest.h>

#ifdef _WIN32
#include "files/windows_api.h"
#include <winioctl.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace support {

#ifdef _WIN32
// Windows has no FIFOs, and its devices go by name, not by links into /dev:
// the tests of those files are Linux's, and Windows' own are in tests/windows.
void make_fifo(const QString&) { GTEST_SKIP() << "Windows has no FIFOs"; }

void make_symlink(const QString&, const QString&) { GTEST_SKIP() << "links to devices are Linux's"; }

// NTFS leaves a file grown by a truncate up sparse only when it is marked
// sparse first; where it cannot be marked (FAT) the file takes its room.
void make_sparse(const QString& path, std::uint64_t size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.close();
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                                        0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path.toStdString();
    DWORD unused = 0;
    ::DeviceIoControl(handle, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
    ::CloseHandle(handle);
    ASSERT_TRUE(file.resize(qint64(size))) << path.toStdString();
}
#else
void make_fifo(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

void make_symlink(const QString& path, const QString& target) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0)
        << path.toStdString();
}

void make_sparse(const QString& path, std::uint64_t size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(file.resize(qint64(size))) << path.toStdString();  // a truncate up: no block is written
}
#endif

}  // namespace support
