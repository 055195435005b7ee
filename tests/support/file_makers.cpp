#include "file_makers.h"

#include <QFile>

#include <gtest/gtest.h>

#ifdef _WIN32
#include "../sparse_file.h"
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

void make_sparse(const QString& path, std::uint64_t size) {
    ASSERT_TRUE(make_sparse_file(path.toStdWString(), size)) << path.toStdString();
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
