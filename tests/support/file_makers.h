// Files that are not plain readable files, made where a game folder's files or
// pictures are looked for, so that tests can show such a file is refused at
// once. Each helper records a test failure when the file cannot be made.
#pragma once

#include <QString>

#include <cstdint>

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
