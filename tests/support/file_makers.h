// Files that are not plain readable files, made where a game folder's files or
// pictures are looked for, so that tests can show such a file is refused at
// once. Each helper records a fatal failure when the file cannot be made, and
// a skip where the system has no such file (Windows: FIFOs, links to /dev).
// Either is only recorded, and the calling test would go on without its
// file: tests make these files through ASSERT_FILES_MADE.
#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

// Runs statement, which makes files with these helpers (directly, or through
// a case's maker), and returns from the calling test when a file could not be
// made or the test was skipped. Used in a void helper of the test, it returns
// from the helper, and the test calls that helper through it in turn.
#define ASSERT_FILES_MADE(statement)                \
    do {                                            \
        ASSERT_NO_FATAL_FAILURE(statement);         \
        if (::testing::Test::IsSkipped()) return;   \
    } while (false)

namespace support {

// A FIFO at path: opening it to read would wait for a writer that never comes.
void make_fifo(const QString& path);

// A symbolic link at path to target: a file, a folder or a device such as
// /dev/zero, which never ends, or /dev/urandom.
void make_symlink(const QString& path, const QString& target);

// A file of size bytes that holds no data: as large as any reader sees it,
// yet free on disk, so that limits of gigabytes cost nothing to test.
void make_sparse(const QString& path, std::uint64_t size);

}  // namespace support
