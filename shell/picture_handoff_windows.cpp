#include "shell/picture_handoff.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>

#include <cstring>
#include <string>
#include <vector>

#include "files/windows_api.h"
#include "shell/main_window.h"

namespace shell {

namespace {

// Of the session (Local\), so that another player's game never gets a photo.
constexpr wchar_t kMutex[] = L"Local\\Vavedodov.PictureHandoff";
constexpr wchar_t kClass[] = L"Vavedodov.PictureHandoff";
// Marks the game's own WM_COPYDATA: "VAVE".
constexpr ULONG_PTR kMagic = 0x45564156;
// A start that finds the mutex held waits for the starts before it: each
// holds it from its first moment to its window, a fraction of a second. One
// that held it for longer than this has hung, and the start goes on alone.
constexpr DWORD kMutexWait = 15000;
// A running game answers a hand-over at once; one that does not for this
// long is hung, and the start plays its pictures itself.
constexpr UINT kSendWait = 15000;

std::int64_t start_time() {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return std::int64_t((std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime);
}

// The message: the start's time (8 bytes), then its folder and each path as
// UTF-16, each ended by a zero.
std::vector<char> message(std::int64_t order, const QString& folder, const QStringList& paths) {
    std::vector<char> bytes(sizeof order);
    std::memcpy(bytes.data(), &order, sizeof order);
    const auto add = [&bytes](const QString& s) {
        const auto* data = reinterpret_cast<const char*>(s.utf16());
        bytes.insert(bytes.end(), data, data + s.size() * 2);
        bytes.push_back(0);
        bytes.push_back(0);
    };
    add(folder);
    for (const QString& p : paths) add(p);
    return bytes;
}

// The window's side of a hand-over: hands what a later start sent to the
// game's window.
LRESULT CALLBACK receive_message(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg != WM_COPYDATA) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
    auto* window = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
    if (!window || !data || data->dwData != kMagic || data->cbData < sizeof(std::int64_t) ||
        (data->cbData - sizeof(std::int64_t)) % 2 != 0)
        return FALSE;
    const auto* bytes = static_cast<const char*>(data->lpData);
    std::int64_t order = 0;
    std::memcpy(&order, bytes, sizeof order);
    const qsizetype units = qsizetype((data->cbData - sizeof order) / 2);
    std::u16string text(std::size_t(units), u'\0');
    std::memcpy(text.data(), bytes + sizeof order, std::size_t(units) * 2);
    QStringList words = QString::fromUtf16(text.data(), units).split(QChar(0));
    if (words.size() < 2) return FALSE;
    words.removeLast();  // after the last zero
    const QString folder = words.takeFirst();
    words.removeAll(QString());
    // Taken from the event loop, not from inside the sender's call.
    QMetaObject::invokeMethod(
        window, [window, order, folder, words] { window->take_handed_over(order, folder, words); },
        Qt::QueuedConnection);
    return TRUE;
}

}  // namespace

struct PictureHandoff::Session {
    // When this start was made, in the system's ticks: what orders the starts.
    std::int64_t order = start_time();
    bool given_paths = false;
    // The session's mutex, held from the start until receive() when no
    // other game takes hand-overs.
    HANDLE mutex = nullptr;
    HWND receiver = nullptr;

    void release() {
        if (!mutex) return;
        ::ReleaseMutex(mutex);
        ::CloseHandle(mutex);
        mutex = nullptr;
    }
    // Takes no more hand-overs: a later start finds no game and plays alone.
    void stop() {
        if (receiver) ::DestroyWindow(receiver);
        receiver = nullptr;
    }
    ~Session() {
        stop();
        release();
    }
};

PictureHandoff::PictureHandoff(const QStringList& paths) : session_(std::make_unique<Session>()) {
    session_->given_paths = !paths.isEmpty();
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kMutex);
    if (!mutex) return;  // no handing over: a game of its own, taking none
    const DWORD waited = ::WaitForSingleObject(mutex, kMutexWait);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        return;
    }
    session_->mutex = mutex;
    HWND game = ::FindWindowExW(HWND_MESSAGE, nullptr, kClass, nullptr);
    if (game && !paths.isEmpty()) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(game, &pid);
        ::AllowSetForegroundWindow(pid);  // the game may come to the front with the photos
        std::vector<char> bytes = message(session_->order, QDir::currentPath(), paths);
        COPYDATASTRUCT data{kMagic, DWORD(bytes.size()), bytes.data()};
        DWORD_PTR answer = FALSE;
        handed_over_ = ::SendMessageTimeoutW(game, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                                             SMTO_ABORTIFHUNG, kSendWait, &answer) != 0 &&
                       answer == TRUE;
    }
    // With a game taking hand-overs already, this one takes none.
    if (game) session_->release();
}

PictureHandoff::~PictureHandoff() { QObject::disconnect(quitting_); }

void PictureHandoff::receive(MainWindow& window) {
    if (session_->given_paths) window.gather_opened_together(session_->order);
    if (!session_->mutex) return;  // another game takes them
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = &receive_message;
    type.hInstance = instance;
    type.lpszClassName = kClass;
    ::RegisterClassExW(&type);  // fails harmlessly when registered already
    session_->receiver = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    if (session_->receiver)
        ::SetWindowLongPtrW(session_->receiver, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&window));
    session_->release();  // the starts waiting behind this one now find its window
    quitting_ = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                                 [session = session_.get()] { session->stop(); });
}

}  // namespace shell
