/*
 * Makes named pipes, symbolic links and sparse files for the tests. A failure is a fatal
 * GoogleTest one, which ends the helper but not the test that called it.
 */
#include "special_files.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace support {

void make_fifo(const QString& path) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

void make_symlink(const QString& path, const QString& target) {
    // The link's text comes first and need not name an existing file.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0)
        << path.toStdString();
}

void make_sparse(const QString& path, std::uint64_t size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_TRUE(file.resize(qint64(size))) << path.toStdString();  // a truncate up: no block is written
}

}  // namespace support
