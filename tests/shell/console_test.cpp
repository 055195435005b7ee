// The standard error output that nobody reads, or whose reader has gone:
// the lines for it never hold their writer up, nor end the program.
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "shell/console.h"

namespace shell {
namespace {

// A pipe in place of the standard error output while it lives.
class ErrorPipe {
public:
    ErrorPipe() {
        EXPECT_EQ(::pipe(ends_), 0);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(ends_[1], STDERR_FILENO);
        ::close(ends_[1]);
    }
    ~ErrorPipe() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        if (ends_[0] >= 0) ::close(ends_[0]);
    }

    // The reader goes away.
    void close_reader() {
        ::close(ends_[0]);
        ends_[0] = -1;
    }

    // What comes through the pipe until done(text) holds for what came; a
    // minute without a byte (a writer that wrote nothing) as a safety net.
    template <class Done>
    std::string read_while_not(Done done) {
        std::string got;
        char buffer[4096];
        while (!done(got)) {
            pollfd in{ends_[0], POLLIN, 0};
            if (::poll(&in, 1, 60000) != 1) break;
            const ssize_t n = ::read(ends_[0], buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, std::size_t(n));
        }
        return got;
    }
    std::string read_until(const std::string& end) {
        return read_while_not([&](const std::string& got) { return got.ends_with(end); });
    }

private:
    int ends_[2] = {-1, -1};
    int saved_ = -1;
};

const std::string kTail = " dropped, as the standard error output took no more\n";

// The lines that text holds whole, and the lines its counts' lines tell of
// as dropped (a count comes where lines were dropped, so there may be more).
struct Tally {
    std::size_t kept = 0;
    std::uint64_t counted = 0;
};

Tally tally(const std::string& text, const std::string& line) {
    Tally t;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++t.kept;
    for (std::size_t at = text.find(kTail); at != std::string::npos; at = text.find(kTail, at + kTail.size())) {
        const std::size_t from = text.rfind("vavedodov: ", at);
        t.counted += std::stoull(text.substr(from + 11, at - from - 11));
    }
    return t;
}

// A thousand lines of a kilobyte are fifteen times what a pipe holds: the
// writer returns each time, and the lines it could not keep are counted,
// once the pipe is read, after those it kept.
TEST(Console, LinesThatNobodyReadsAreDroppedAndCountedLater) {
    ErrorPipe pipe;
    const std::string line = "vavedodov: " + std::string(1000, 'x') + '\n';
    for (int i = 0; i < 1000; ++i) console::write_error(line);
    const std::string got = pipe.read_while_not([&](const std::string& text) {
        const Tally t = tally(text, line);
        return t.kept + t.counted >= 1000u;
    });
    const Tally t = tally(got, line);
    EXPECT_GT(t.kept, 0u);
    EXPECT_LT(t.kept, 1000u);
    EXPECT_EQ(t.kept + t.counted, 1000u) << got.substr(got.size() - std::min<std::size_t>(got.size(), 200));
    EXPECT_EQ(console::dropped_errors(), 1000u - t.kept);
}

// A pipe without a reader: the writes fail, nothing ends, and the count
// comes with the first line that an output takes again.
TEST(Console, LinesForAReaderThatWentAreCountedOnTheNextOutput) {
    {
        ErrorPipe gone;
        gone.close_reader();
        for (int i = 0; i < 100; ++i) console::write_error("vavedodov: lost\n");
        EXPECT_FALSE(console::finish_errors(std::chrono::minutes(1)));  // every line tried, none went
        EXPECT_EQ(console::dropped_errors(), 100u);
    }
    ErrorPipe back;
    console::write_error("vavedodov: after\n");
    EXPECT_EQ(back.read_until("after\n"), "vavedodov: 100 lines" + kTail + "vavedodov: after\n");
    EXPECT_TRUE(console::finish_errors(std::chrono::minutes(1)));
}

}  // namespace
}  // namespace shell
