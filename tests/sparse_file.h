// A file of a given size that takes next to no room on the disk, for the
// tests of the size limits: a list past 1 GiB costs nothing to make.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winioctl.h>
#endif

// Makes or replaces the file at path, size bytes of zeros; false on failure.
// Linux file systems leave a file grown by truncation sparse; NTFS does only
// for a file marked sparse first, and where it cannot be marked (FAT) the
// file is made all the same, taking its room.
inline bool make_sparse_file(const std::filesystem::path& path, std::uint64_t size) {
    if (!std::ofstream(path, std::ios::binary | std::ios::trunc)) return false;
#ifdef _WIN32
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD unused = 0;
    ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
    ::CloseHandle(file);
#endif
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    return !ec;
}
