// The reading threads: a job's failure comes back as a value, a file whose
// read is under way is not read again meanwhile, the threads stay few
// however many jobs hang, and the program's end joins those that are done.
#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "shell/worker.h"
#include "tests/support/qstring_print.h"

namespace {

using shell::Outcome;
using shell::Worker;

// A read that does not return until it is let go, or asked to stop.
class Gate {
public:
    ~Gate() { open(); }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Waits at the gate; true when it was opened, false when stopped first.
    bool pass(const Worker::Stop* stop = nullptr) {
        entered_ = true;
        std::unique_lock lock(mutex_);
        while (!open_) {
            if (stop && *stop) return false;
            changed_.wait_for(lock, std::chrono::milliseconds(5));  // polls stop as a read does between its calls
        }
        return true;
    }
    bool entered() const { return entered_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::atomic<bool> entered_ = false;
};

// The threads of this process, as the system counts them.
int threads_now() { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

template <class T>
std::optional<Outcome<T>> wait_for(std::optional<Outcome<T>>& outcome) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 60000));
    return outcome;
}

TEST(Worker, AnExceptionInAJobComesBackAsAFailureWithItsReason) {
    const struct {
        const char* name;
        std::function<int()> job;
        QString reason;
    } cases[] = {
        {"an error", [] () -> int { throw std::runtime_error("the disk is gone"); }, "the disk is gone"},
        {"no memory", [] () -> int { throw std::bad_alloc(); }, "not enough memory"},
        {"anything else", [] () -> int { throw 7; }, "unknown failure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject receiver;
        Worker worker(&receiver);
        std::optional<Outcome<int>> got;
        worker.post<int>([job = c.job](const Worker::Stop&, const Worker::Send&) { return job(); },
                         [&](Outcome<int> o) { got = std::move(o); });
        const auto outcome = wait_for(got);
        ASSERT_TRUE(outcome && std::holds_alternative<files::Failure>(*outcome));
        EXPECT_EQ(std::get<files::Failure>(*outcome).reason, c.reason);
    }
}

// While a read of a file hangs, a second job of the same file waits, and
// says so, and a job posted after it, of another file, runs; once the first
// read returns, the second begins, and says so first.
TEST(Worker, AFileWhoseReadIsUnderWayIsNotReadAgainMeanwhile) {
    QObject receiver;
    Gate first_read;
    auto first = std::make_unique<Worker>(&receiver);
    first->post<bool>([&](const Worker::Stop&, const Worker::Send&) { return first_read.pass(); }, [](Outcome<bool>) {},
                      {{QStringLiteral("/card/b.jpg")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return first_read.entered(); }, 60000));
    first.reset();  // abandoned: its read goes on

    Worker again(&receiver);
    std::atomic<bool> second_begun = false;
    std::optional<Outcome<bool>> second, other;
    std::vector<std::string> second_news, other_news;  // in the order they came
    const auto held_news = [](std::vector<std::string>& news) {
        return [&news](Worker::Wait wait) {
            news.push_back(wait == Worker::Wait::file ? "waits" : wait == Worker::Wait::none ? "begins" : "no thread");
        };
    };
    again.post<bool>([&](const Worker::Stop&, const Worker::Send&) { return second_begun = true; },
                     [&](Outcome<bool> o) {
                         second_news.push_back("done");
                         second = std::move(o);
                     },
                     {{QStringLiteral("/card/b.jpg")}}, held_news(second_news));
    Worker elsewhere(&receiver);
    elsewhere.post<bool>([](const Worker::Stop&, const Worker::Send&) { return true; },
                         [&](Outcome<bool> o) { other = std::move(o); }, {{QStringLiteral("/card/c.jpg")}},
                         held_news(other_news));
    ASSERT_TRUE(wait_for(other).has_value());
    EXPECT_TRUE(other_news.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second_news.empty(); }, 60000));
    EXPECT_EQ(second_news, std::vector<std::string>{"waits"});
    EXPECT_FALSE(second_begun);
    EXPECT_FALSE(second.has_value());

    first_read.open();
    ASSERT_TRUE(wait_for(second).has_value());
    EXPECT_EQ(second_news, (std::vector<std::string>{"waits", "begins", "done"}));
}

// However many reads hang, the threads are at most kMaxThreads; the jobs
// beyond wait for a thread, and run once one is free.
TEST(Worker, ManyHangingReadsKeepTheThreadsFew) {
    QObject receiver;
    Gate gate;
    std::vector<std::unique_ptr<Worker>> workers;
    std::atomic<int> begun = 0, done = 0;
    const int before = threads_now();  // reading threads of earlier tests included: they are used again
    for (int i = 0; i < 3 * Worker::kMaxThreads; ++i) {
        workers.push_back(std::make_unique<Worker>(&receiver));
        workers.back()->post<bool>([&](const Worker::Stop&, const Worker::Send&) { return ++begun, gate.pass(); },
                                   [&](Outcome<bool>) { ++done; }, {{QStringLiteral("/card/%1.jpg").arg(i)}});
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return begun >= Worker::kMaxThreads; }, 60000));  // every thread in a read
    EXPECT_LE(threads_now(), before + Worker::kMaxThreads);
    EXPECT_EQ(done, 0);
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done == 3 * Worker::kMaxThreads; }, 60000));
    EXPECT_LE(threads_now(), before + Worker::kMaxThreads);
}

// Reads that do not return until the test lets them go, each on a Worker
// of its own, as the chooser's steps are. At the end it lets them go and
// waits until each has returned, so that the next test finds every thread
// free.
class Reads {
public:
    explicit Reads(QObject* receiver) : receiver_(receiver) {}
    ~Reads() {
        gate_->open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return *returned_ == begun(); }, 60000));
    }
    // A read of file, asked for or ahead; news of what it waits for goes to
    // its entry in waits.
    void read(const QString& file, Worker::Need need = Worker::Need::asked) {
        workers_.push_back(std::make_unique<Worker>(receiver_));
        auto& wait = waits_[file];
        workers_.back()->post<bool>(
            [gate = gate_, returned = returned_, begun = begun_, file](const Worker::Stop&, const Worker::Send&) {
                {
                    const std::lock_guard lock(begun->mutex);
                    begun->files.push_back(file);
                }
                const bool passed = gate->pass();
                ++*returned;
                return passed;
            },
            [](Outcome<bool>) {}, {{file}, need}, [&wait](Worker::Wait w) { wait = w; });
    }
    // The player steps on: the read under way goes on, abandoned.
    void abandon_all() {
        for (auto& w : workers_) abandoned_.push_back(std::move(w));
        workers_.clear();
        abandoned_.clear();
    }
    int begun() const {
        const std::lock_guard lock(begun_->mutex);
        return int(begun_->files.size());
    }
    std::vector<QString> begun_files() const {
        const std::lock_guard lock(begun_->mutex);
        return begun_->files;
    }
    Worker::Wait wait_of(const QString& file) const { return waits_.at(file); }

private:
    struct Begun {
        mutable std::mutex mutex;
        std::vector<QString> files;  // in the order they began
    };
    QObject* receiver_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    std::shared_ptr<std::atomic<int>> returned_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<Begun> begun_ = std::make_shared<Begun>();
    std::vector<std::unique_ptr<Worker>> workers_, abandoned_;
    std::map<QString, Worker::Wait> waits_;
};

// A job that returns at once, and the sign that it did.
bool runs(QObject* receiver, const QString& file, Worker::Need need = Worker::Need::asked) {
    Worker worker(receiver);
    std::optional<Outcome<bool>> done;
    worker.post<bool>([](const Worker::Stop&, const Worker::Send&) { return true; },
                      [&](Outcome<bool> o) { done = std::move(o); }, {{file}, need});
    return wait_for(done).has_value();
}

// Steps over photos on a share that stopped answering: each step's read is
// tried and abandoned by the next step. The share's reads never take the
// last thread; the steps beyond are told that they wait for a thread, and a
// photo on a working disk is still read.
TEST(Worker, ReadsThatHangNeverTakeTheLastThread) {
    QObject receiver;
    Reads share(&receiver);
    constexpr int kSteps = 2 * Worker::kMaxThreads;
    for (int i = 0; i < kSteps; ++i) {
        if (i > 0) share.abandon_all();  // the step before
        share.read(QStringLiteral("/share/%1.jpg").arg(i));
        if (i < Worker::kMaxThreads - 1) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return share.begun() == i + 1; }, 60000)) << i;
        }
    }
    const QString last = QStringLiteral("/share/%1.jpg").arg(kSteps - 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return share.wait_of(last) == Worker::Wait::thread; }, 60000));
    EXPECT_TRUE(runs(&receiver, QStringLiteral("/home/player/local.jpg")));
    EXPECT_EQ(share.begun(), Worker::kMaxThreads - 1);
}

// What the player asks for begins before the reads ahead queued earlier; a
// read ahead begins only while a thread is left free besides its own.
TEST(Worker, WhatThePlayerAskedForGoesFirst) {
    QObject receiver;
    Reads busy(&receiver);
    for (int i = 0; i < Worker::kMaxThreads - 1; ++i) busy.read(QStringLiteral("/disk%1/a.jpg").arg(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy.begun() == Worker::kMaxThreads - 1; }, 60000));
    Reads later(&receiver);
    later.read(QStringLiteral("/photos/ahead1.jpg"), Worker::Need::ahead);
    later.read(QStringLiteral("/photos/ahead2.jpg"), Worker::Need::ahead);
    later.read(QStringLiteral("/photos/asked.jpg"));
    // The reads ahead did not take the last thread, which the one asked for
    // took; none is left for them now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return later.begun() == 1; }, 60000));
    EXPECT_EQ(later.begun_files(), std::vector<QString>{QStringLiteral("/photos/asked.jpg")});
}

// Where an abandoned read has not returned, nothing is read ahead; in
// another folder it is.
TEST(Worker, NothingIsReadAheadWhereAReadHasNotReturned) {
    QObject receiver;
    Reads share(&receiver);
    share.read(QStringLiteral("/share/1.jpg"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return share.begun() == 1; }, 60000));
    share.abandon_all();
    Reads ahead(&receiver);
    ahead.read(QStringLiteral("/share/2.jpg"), Worker::Need::ahead);
    EXPECT_TRUE(runs(&receiver, QStringLiteral("/home/player/3.jpg"), Worker::Need::ahead));
    EXPECT_TRUE(runs(&receiver, QStringLiteral("/home/player/4.jpg")));
    EXPECT_EQ(ahead.begun(), 0);
}

// A Worker's end drops its jobs not begun and asks the one under way to stop;
// neither outcome comes back.
TEST(Worker, ItsEndStopsItsJobAndDropsTheRest) {
    QObject receiver;
    Gate gate;
    std::atomic<bool> stopped = false, later_begun = false;
    bool delivered = false;
    auto worker = std::make_unique<Worker>(&receiver);
    worker->post<bool>([&](const Worker::Stop& stop, const Worker::Send&) { return stopped = !gate.pass(&stop); },
                       [&](Outcome<bool>) { delivered = true; });
    worker->post<bool>([&](const Worker::Stop&, const Worker::Send&) { return later_begun = true; },
                       [&](Outcome<bool>) { delivered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.entered(); }, 60000));
    worker.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.load(); }, 60000));
    // A job posted on another Worker after it is a sign that the threads
    // have gone on: by its outcome, a dropped job would have run.
    Worker after(&receiver);
    std::optional<Outcome<bool>> sign;
    after.post<bool>([](const Worker::Stop&, const Worker::Send&) { return true; },
                     [&](Outcome<bool> o) { sign = std::move(o); });
    ASSERT_TRUE(wait_for(sign).has_value());
    QCoreApplication::processEvents();
    EXPECT_FALSE(later_begun);
    EXPECT_FALSE(delivered);
}

// The program's end joins the threads that are done and tells of one still
// in a read, which it leaves; it runs in a process of its own, as no job is
// begun after it.
TEST(WorkerDeathTest, TheEndJoinsWhatIsDoneAndLeavesAHangingRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto end_with = [](bool hang) {
        QObject receiver;
        Worker done_reader(&receiver), hanging_reader(&receiver);
        std::atomic<bool> done = false;
        done_reader.post<bool>([&](const Worker::Stop&, const Worker::Send&) { return done = true; },
                               [](Outcome<bool>) {});
        auto gate = std::make_shared<Gate>();  // never opened while the process lives
        if (hang) hanging_reader.post<bool>([gate](const Worker::Stop&, const Worker::Send&) { return gate->pass(); },
                                            [](Outcome<bool>) {});
        while (!done || (hang && !gate->entered())) std::this_thread::yield();
        std::_Exit(Worker::end_all(std::chrono::milliseconds(200)) ? 10 : 20);
    };
    EXPECT_EXIT(end_with(false), testing::ExitedWithCode(10), "");
    EXPECT_EXIT(end_with(true), testing::ExitedWithCode(20), "");
}

}  // namespace
