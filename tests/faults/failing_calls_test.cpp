// The game's readers with the system's calls failing under them: every call
// failing once in turn, calls failing at random at several rates, and reads
// cut short or interrupted, which must change nothing. Each run must end in
// an outcome the game knows (see readers.h); a crash, a hang or a
// sanitizer's report ends the test program instead.
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tests/faults/readers.h"
#include "tests/faults/system_calls.h"

namespace {

using faults::Point;

class FailingCalls : public ::testing::TestWithParam<readers::Named> {
protected:
    void SetUp() override {
        ASSERT_TRUE(faults::preload_loaded())
            << "libfiu's fiu_posix_preload.so is not in LD_PRELOAD: run this program through CTest";
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        reader_ = GetParam().make();
        ASSERT_NO_THROW(reader_->make());
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    // Runs the reader once under what plan sets up; records its outcome.
    void run_once(const std::string& what, const std::function<bool(const std::function<void()>&)>& plan,
                  bool& reached) {
        readers::Outcome outcome;
        reached = plan([&] { outcome = reader_->run(); });
        EXPECT_EQ(outcome.problem, "") << GetParam().name << ", " << what;
        ++kinds_[outcome.kind.empty() ? "problem" : outcome.kind];
        ++runs_;
    }

    std::string tally() const {
        std::ostringstream out;
        out << runs_ << " runs:";
        for (const auto& [kind, n] : kinds_) out << ' ' << kind << ' ' << n;
        return out.str();
    }

    std::unique_ptr<readers::Reader> reader_;
    std::map<std::string, int> kinds_;
    int runs_ = 0;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Each call of each point fails once, in turn, from the first call to the
// last that a run makes.
TEST_P(FailingCalls, EveryCallFailsOnceInTurn) {
    int points_called = 0;
    int positions = 0;
    for (const Point& point : faults::read_points()) {
        int k = 1;
        for (bool reached = true; reached; ++k) {
            run_once(std::string(point.name) + " call " + std::to_string(k) + " failing",
                     [&](const auto& run) { return faults::fail_call(point, k, run); }, reached);
            if (::testing::Test::HasFailure()) return;
        }
        positions += k - 2;
        points_called += k > 2;
    }
    std::cout << GetParam().name << ": " << points_called << " points called, " << positions
              << " call positions failed in turn; " << tally() << '\n';
    RecordProperty("positions", positions);
    // The failures reached the reader: some ended in the failure it knows.
    EXPECT_GT(runs_, kinds_["whole"]);
}

// Every point at once, each call failing at a rate, from fixed seeds.
TEST_P(FailingCalls, CallsFailAtRandom) {
    int failures = 0;
    for (const double rate : {0.02, 0.1, 0.3, 0.6}) {
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            bool reached = false;
            run_once("rate " + std::to_string(rate) + " seed " + std::to_string(seed),
                     [&](const auto& run) {
                         failures += faults::fail_at_random(faults::read_points(), rate, seed, run);
                         return true;
                     },
                     reached);
            if (::testing::Test::HasFailure()) return;
        }
    }
    std::cout << GetParam().name << ": " << failures << " calls failed at random; " << tally() << '\n';
    EXPECT_GT(failures, 0);
    EXPECT_GT(runs_, kinds_["whole"]);
}

// A read that returns fewer bytes than asked, or none because a signal came
// first, is no failure: each, at each call in turn and at random, leaves
// the outcome of a clean run.
TEST_P(FailingCalls, ShortAndInterruptedReadsChangeNothing) {
    int positions = 0;
    for (const Point& point : faults::short_read_points()) {
        int k = 1;
        for (bool reached = true; reached; ++k) {
            run_once(std::string(point.name) + " call " + std::to_string(k),
                     [&](const auto& run) { return faults::fail_call(point, k, run); }, reached);
        }
        positions += k - 2;
    }
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        bool reached = false;
        run_once("at random, seed " + std::to_string(seed),
                 [&](const auto& run) { return faults::fail_at_random(faults::short_read_points(), 0.5, seed, run) >= 0; },
                 reached);
    }
    std::cout << GetParam().name << ": " << positions << " short or interrupted reads in turn; " << tally() << '\n';
    EXPECT_EQ(kinds_["whole"], runs_);
}

// The calls each reader makes, which the runs above fail: a reader whose
// files open and read without one of these calls would not be tried at all.
TEST_P(FailingCalls, ReadersMakeTheCallsThatFail) {
    const std::map<std::string, int> calls = faults::count_calls(faults::read_points(), [&] { reader_->run(); });
    std::ostringstream list;
    for (const auto& [point, n] : calls) list << ' ' << point << ' ' << n;
    std::cout << GetParam().name << ":" << list.str() << '\n';
    const auto count = [&](const char* point) {
        const auto it = calls.find(point);
        return it == calls.end() ? 0 : it->second;
    };
    const bool folder = std::string(GetParam().name) == "folder";
    const bool jpeg = std::string(GetParam().name) == "jpeg";
    EXPECT_GT(count("posix/io/oc/open"), 0) << list.str();
    EXPECT_GT(count("posix/io/rw/read"), 0) << list.str();
    EXPECT_GT(count("posix/io/stat/fstat") + count("linux/io/stat/statx"), 0) << list.str();
    if (folder) {
        EXPECT_GT(count("posix/io/dir/readdir"), 0) << list.str();
    }
    if (jpeg) {
        EXPECT_GT(count("posix/io/seek/lseek"), 0) << list.str();  // back to the start after its checks
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, FailingCalls, ::testing::ValuesIn(readers::all_readers()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
