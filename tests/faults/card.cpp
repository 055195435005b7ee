/*
 * Starts the card as a child process and talks to it in lines of text over two pipes, one for its
 * stdin and one for its stdout. A command goes down the first, and its answer comes back on the
 * second, where lines about held reads can arrive ahead of it. Those are queued until a test asks
 * for them, so one buffer and one queue serve the calls that read from the card.
 */
#include "card.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <vector>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace faults {

namespace {

// A pipe may take only part of the bytes, so the loop goes on from where the last write stopped,
// and tries again after a signal.
bool write_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

Card::Card(const QString& source, const QString& mount_point) {
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        why_ = "no FUSE device to use (/dev/fuse)";
        return;
    }
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
        why_ = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 lose O_CLOEXEC, while the four original ends close at exec. The
    // child thus holds no writing end of its own stdin, and sees it end when the destructor closes
    // to_card_.
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const QByteArray script = QFile::encodeName(QStringLiteral(VAVEDODOV_CARD_SCRIPT));
    const QByteArray from = QFile::encodeName(source);
    const QByteArray at = QFile::encodeName(mount_point);
    char* const argv[] = {const_cast<char*>(VAVEDODOV_CARD_PYTHON), const_cast<char*>(script.constData()),
                          const_cast<char*>(from.constData()), const_cast<char*>(at.constData()), nullptr};
    // The card's process must not inherit a preloaded library of the tests'.
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).substr(0, 11) != "LD_PRELOAD=") env.push_back(*e);
    env.push_back(nullptr);
    const int spawned = ::posix_spawn(&process_, argv[0], &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_card_ = in[1];
    from_card_ = out[0];
    if (spawned != 0) {
        // Keeps the destructor from waiting for a process that never started.
        process_ = -1;
        why_ = std::string("cannot start ") + VAVEDODOV_CARD_PYTHON;
        return;
    }
    const std::string first = next_line();
    mounted_ = first == "ready";
    if (!mounted_) why_ = first.empty() ? "the card's process ended before it was mounted" : first;
}

Card::~Card() {
    if (to_card_ >= 0) ::close(to_card_);  // the card releases, unmounts and ends
    if (process_ > 0) {
        int status = 0;
        while (::waitpid(process_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (from_card_ >= 0) ::close(from_card_);
}

std::string Card::next_line() {
    for (;;) {
        const std::size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        char chunk[256];
        const ssize_t n = ::read(from_card_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        buffered_.append(chunk, std::size_t(n));
    }
}

// Returns only at "ok" or an empty line, so the next command never meets this one's answer. "held
// foto.jpg 0" is queued as "foto.jpg 0"; other lines are dropped.
void Card::command(const std::string& line) {
    if (!mounted_ || !write_all(to_card_, line + "\n")) return;
    for (std::string answer = next_line(); answer != "ok" && !answer.empty(); answer = next_line())
        if (answer.rfind("held ", 0) == 0) holds_.push_back(answer.substr(5));
}

void Card::fail_from(const QString& path, qint64 offset) {
    command("fail " + path.toStdString() + " " + std::to_string(offset));
}

void Card::hang_from(const QString& path, qint64 offset) {
    command("hang " + path.toStdString() + " " + std::to_string(offset));
}

void Card::release() { command("release"); }

void Card::serve(const QString& path) { command("serve " + path.toStdString()); }

std::string Card::wait_for_hold() {
    while (holds_.empty()) {
        const std::string line = next_line();
        if (line.empty()) return {};
        if (line.rfind("held ", 0) == 0) holds_.push_back(line.substr(5));
    }
    std::string hold = holds_.front();
    holds_.pop_front();
    return hold;
}

std::vector<std::string> Card::held_reads() {
    // Changes no hold itself: waiting for its "ok" moves the "held" lines still in the pipe ahead
    // of it into holds_.
    command("sync");
    std::vector<std::string> held(holds_.begin(), holds_.end());
    holds_.clear();
    return held;
}

bool card_required() { return !qEnvironmentVariableIsEmpty("CI"); }

}  // namespace faults
