// Files as Windows has them: device names in any folder, the device
// namespace, names beyond any ANSI code page, files that another program
// holds open, and the paths that lists written on Windows hold.
#include "files/file_io.h"
#include "pictures/loader.h"
#include "files/paths.h"
#include "files/startup.h"
#include "tests/support/picture_loads.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "files/windows_api.h"

namespace fs = std::filesystem;

namespace files {
namespace {

using pictures::load_picture;
using pictures::Loaded;
using support::picture_of;
using support::status_of;

// The bytes read; nullopt for a failure.
std::optional<std::string> bytes_of(const Result<std::string>& read) {
    const auto* bytes = std::get_if<std::string>(&read);
    return bytes ? std::optional<std::string>(*bytes) : std::nullopt;
}

bool fails_with_reason(const Result<std::string>& read) {
    const auto* failure = std::get_if<Failure>(&read);
    return failure && !failure->reason.isEmpty();
}

// A fresh temporary folder that is the current folder while a test runs.
// Files are made through the wide-character API directly, not through Qt,
// so that what the program reads is what Windows itself wrote.
class WindowsFiles : public InTempFolder {
protected:

    // The absolute path of name in the folder, with '\' between parts.
    std::wstring absolute(const std::wstring& name) const {
        return QDir::toNativeSeparators(dir_.path()).toStdWString() + L'\\' + name;
    }

    // Writes bytes to the file at path (relative to the folder, or absolute).
    static void write(const std::wstring& path, std::string_view bytes) {
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot make the file, error " << ::GetLastError();
        DWORD done = 0;
        const BOOL ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr);
        ::CloseHandle(file);
        ASSERT_TRUE(ok && done == bytes.size());
    }
    static void folder(const std::wstring& path) { ASSERT_TRUE(::CreateDirectoryW(path.c_str(), nullptr)); }

    static bool opens(const fs::path& path) {
        const Result<std::unique_ptr<QFile>> opened = open_regular(path);
        const auto* file = std::get_if<std::unique_ptr<QFile>>(&opened);
        return file && (*file)->isOpen();
    }
};

// Windows takes these names for devices in any folder, with any extension:
// each is refused before it is opened, so no port is opened and no console
// read. Names that only look alike are files like any other.
TEST_F(WindowsFiles, DeviceNamesAreNoFiles) {
    folder(L"obrazky");
    const wchar_t* const devices[] = {
        L"NUL", L"nul", L"Nul.txt", L"NUL .jpg", L"nul.tar.gz", L"CON", L"con.png", L"CONIN$", L"CONOUT$",
        L"AUX", L"PRN", L"COM1", L"com9.jpg", L"LPT1", L"lpt3.png", L"COM\u00B9", L"obrazky\\NUL",
        L"obrazky\\COM1.jpg", L"obrazky/con", L"\\\\.\\NUL", L"\\\\.\\COM1", L"//./nul", L"\\\\?\\GLOBALROOT\\Device\\Null",
        L"\\??\\COM1", L"\\??\\NUL", L"\\??\\GLOBALROOT\\Device\\Null",
    };
    for (const wchar_t* name : devices) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        EXPECT_TRUE(fails_with_reason(read_whole_file(name, 1000)));
        EXPECT_FALSE(opens(name));
    }
    const wchar_t* const files[] = {L"NULL", L"console.txt", L"COM10", L"com1x.jpg", L"LPT", L"auxiliary.png", L"_nul"};
    for (const wchar_t* name : files) {
        SCOPED_TRACE(QString::fromWCharArray(name).toStdString());
        write(name, "bytes");
        EXPECT_EQ(bytes_of(read_whole_file(name, 1000)), "bytes");
        EXPECT_TRUE(opens(name));
    }
}

// A named pipe is a device too: one that a server waits on is not even
// opened, so the server sees no client.
TEST_F(WindowsFiles, PipeIsNotOpened) {
    const std::wstring name = L"\\\\.\\pipe\\vavedodov-test-" + std::to_wstring(::GetCurrentProcessId());
    HANDLE server = ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0,
                                       nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fails_with_reason(read_whole_file(name, 1000)));
    EXPECT_FALSE(opens(name));
    EXPECT_FALSE(opens(L"//./pipe/vavedodov-test-" + std::to_wstring(::GetCurrentProcessId())));
    // The same pipe in the system's object namespace.
    EXPECT_FALSE(opens(L"\\??\\pipe\\vavedodov-test-" + std::to_wstring(::GetCurrentProcessId())));
    EXPECT_TRUE(fails_with_reason(
        read_whole_file(L"\\??\\pipe\\vavedodov-test-" + std::to_wstring(::GetCurrentProcessId()), 1000)));
    // Still waiting for its first client.
    EXPECT_FALSE(::ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_PIPE_LISTENING));

    // Control: a client that does open it connects, so the check above can tell.
    HANDLE client = ::CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(::ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_PIPE_CONNECTED));
    ::CloseHandle(client);
    ::CloseHandle(server);
}

// Names with Czech letters, and with letters that no single ANSI code page
// holds beside them (Greek, Cyrillic): a program that went through the code
// page would find none of these files. The settings file is Windows-1250 and
// the list UTF-8, as each may be.
TEST_F(WindowsFiles, NamesBeyondTheCodePage) {
    folder(L"Obr\u00E1zky \u03A9");
    write(L"Obr\u00E1zky \u03A9\\kv\u011Btina \u0159 \u0436.png", "picture");  // Obrázky Ω\květina ř ж.png
    EXPECT_EQ(bytes_of(read_whole_file(L"Obr\u00E1zky \u03A9\\kv\u011Btina \u0159 \u0436.png", 1000)), "picture");

    // Vavedodov.ini names "Seznam obrázků.txt" in Windows-1250.
    write(L"Vavedodov.ini", "Seznam obr\xE1zk\xF9.txt\r\n0,255,0,1,1\r\n");
    write(L"Seznam obr\u00E1zk\u016F.txt", "Obr\xC3\xA1zky \xCE\xA9\\kv\xC4\x9Btina \xC5\x99 \xD0\xB6.png\r\n");
    const StartupFiles files = read_startup_files();
    EXPECT_EQ(files.settings.message, SettingsMessage::none);
    ASSERT_EQ(files.list.size(), 1u);
    EXPECT_EQ(files.list.entry(0), QString::fromWCharArray(L"Obr\u00E1zky \u03A9\\kv\u011Btina \u0159 \u0436.png"));

    // The list's entry, a real picture, loads; and in other letter case too.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromWCharArray(L"Obr\u00E1zky \u03A9\\kv\u011Btina \u0159 \u0436.png"), "PNG"));
    const QImage loaded = picture_of(load_picture(files.list.entry(0), QSize(4, 4)));
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(status_of(load_picture(QString::fromWCharArray(L"OBR\u00C1ZKY \u03C9/KV\u011AtINA \u0158 \u0416.PNG"),
                                     QSize(4, 4))),
              Loaded::picture);
}

// Another program's open file: read where its sharing allows reading, and
// a file that cannot be read where it does not. Sharing and locks hold
// between handles, so a handle of this program stands for the other's.
TEST_F(WindowsFiles, FileHeldOpenByAnother) {
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QStringLiteral("held.png"), "PNG"));
    const auto hold = [](DWORD access, DWORD share) {
        return ::CreateFileW(L"held.png", access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const auto readable = [] {
        return bytes_of(read_whole_file(L"held.png", 1 << 20)).has_value() &&
               status_of(load_picture(QStringLiteral("held.png"), QSize(4, 4))) == Loaded::picture;
    };
    const auto unreadable = [] {
        return fails_with_reason(read_whole_file(L"held.png", 1 << 20)) &&
               status_of(load_picture(QStringLiteral("held.png"), QSize(4, 4))) == Loaded::failed;
    };
    ASSERT_TRUE(readable());

    struct Case {
        const char* name;
        DWORD access;
        DWORD share;
        bool can_read;
    };
    const Case cases[] = {
        {"open_for_reading_shared", GENERIC_READ, FILE_SHARE_READ, true},
        {"open_for_writing_sharing_reads_and_writes", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {"open_to_be_deleted_or_renamed", GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         true},
        {"open_for_writing_sharing_reads_only", GENERIC_WRITE, FILE_SHARE_READ, true},
        {"open_for_writing_sharing_writes_only", GENERIC_WRITE, FILE_SHARE_WRITE, false},
        {"open_sharing_nothing", GENERIC_READ, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HANDLE other = hold(c.access, c.share);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(c.can_read ? readable() : unreadable());
        ::CloseHandle(other);
        EXPECT_TRUE(readable()) << "once the other program has let go";
    }
}

// Bytes locked by another program: the file opens, but they cannot be read,
// and the file is one that cannot be read until they are let go.
TEST_F(WindowsFiles, LockedBytesCannotBeRead) {
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "wine keeps byte-range locks only between lockers: reads pass them";
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QStringLiteral("locked.png"), "PNG"));
    HANDLE other = ::CreateFileW(L"locked.png", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    OVERLAPPED from_start{};
    ASSERT_TRUE(::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 16, 0, &from_start));
    EXPECT_TRUE(fails_with_reason(read_whole_file(L"locked.png", 1 << 20)));
    EXPECT_EQ(status_of(load_picture(QStringLiteral("locked.png"), QSize(4, 4))), Loaded::failed);
    ::UnlockFileEx(other, 0, 16, 0, &from_start);
    ::CloseHandle(other);
    EXPECT_EQ(status_of(load_picture(QStringLiteral("locked.png"), QSize(4, 4))), Loaded::picture);
}

// Paths in a list are read as they stand: absolute with a drive, with '\'
// or '/', in the device namespace with a drive, and a share's path is not
// changed on its way to the system; relative ones resolve in the current
// folder, the game's.
TEST_F(WindowsFiles, PathsAsListsWriteThem) {
    folder(L"obrazky");
    write(L"obrazky\\hory.jpg", "mountains");
    const QString here = QDir::toNativeSeparators(dir_.path());
    const QString written[] = {
        here + QStringLiteral("\\obrazky\\hory.jpg"),
        QDir::fromNativeSeparators(here) + QStringLiteral("/obrazky/hory.jpg"),
        here + QStringLiteral("\\OBRAZKY\\Hory.JPG"),
        QStringLiteral("\\\\?\\") + here + QStringLiteral("\\obrazky\\hory.jpg"),
        QStringLiteral("obrazky\\hory.jpg"),
        QStringLiteral("obrazky/hory.jpg"),
        QStringLiteral(".\\obrazky\\..\\obrazky\\hory.jpg"),
    };
    for (const QString& path : written) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(bytes_of(read_whole_file(resolve_path(path), 1000)), "mountains");
    }
    // A drive-relative and a share path that name nothing here reach the
    // system as written, '\' and all.
    for (const wchar_t* path : {L"\\\\server\\share\\obr\u00E1zky\\a.jpg", L"Q:\\obrazky\\a.jpg"})
        EXPECT_EQ(resolve_path(QString::fromWCharArray(path)).native(), std::wstring(path));
}

}  // namespace
}  // namespace files
