#include "shell/worker.h"

#include <QMetaObject>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <list>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace shell {

// The jobs of one Worker: one of them under way at a time, in order.
struct Worker::Lane {
    QObject* receiver;  // valid while ended is false: it outlives the Worker
    // The Worker or the program has ended: the job under way is asked to
    // stop (it is the job's stop request), no job of the lane begins and no
    // news comes back.
    std::atomic<bool> ended = false;
    bool busy = false;  // a job of this lane is under way
};

namespace {

using Stop = Worker::Stop;

struct Pool {
    struct Job {
        std::shared_ptr<Worker::Lane> lane;
        std::function<void(const Stop&, const Worker::Send&)> task;
        QString key;
        Worker::Held held;  // told as the job waits for an earlier one of its key, and as it begins then
        bool waited = false;
    };
    struct Thread {
        std::thread thread;
        Worker::Lane* lane = nullptr;  // of the job under way, if any
        bool exited = false;
    };

    std::mutex mutex;
    std::condition_variable wake;   // a job to begin, or the end
    std::condition_variable ended;  // a thread has exited
    std::deque<Job> jobs;           // not begun, in the order posted
    std::multiset<QString> reading; // the keys of the jobs under way
    std::list<Thread> threads;      // started and not joined; stable addresses
    int idle = 0;                   // threads waiting for a job
    bool ending = false;
};

// Made with the first Worker and never destroyed: a thread still in a read
// at the program's end holds on to it. The game, the window tests and the
// benchmarks end the threads themselves (finish()) while the application
// object stands; a program that does not has them joined at exit, which is
// after its application object and some of its statics are gone.
Pool& pool() {
    static Pool* const p = [] {
        auto* made = new Pool;
        std::atexit([] { Worker::end_all(std::chrono::seconds(1)); });
        return made;
    }();
    return *p;
}

// Whether job can begin, going through the jobs in order: its lane has no job
// under way nor an earlier one waiting, and no job of its key is under way
// (nor, when counting, an earlier one that can begin).
struct Eligible {
    std::set<const Worker::Lane*> lanes;
    std::set<QString> keys;
    bool operator()(const Pool& p, const Pool::Job& job) {
        const bool lane_free = !job.lane->busy && lanes.insert(job.lane.get()).second;
        if (!lane_free) return false;
        return job.key.isEmpty() || (!p.reading.count(job.key) && keys.insert(job.key).second);
    }
};

std::deque<Pool::Job>::iterator next_job(Pool& p) {
    Eligible eligible;
    return std::find_if(p.jobs.begin(), p.jobs.end(), [&](const Pool::Job& job) { return eligible(p, job); });
}

std::size_t jobs_ready(const Pool& p) {
    Eligible eligible;
    return std::size_t(std::count_if(p.jobs.begin(), p.jobs.end(), [&](const Pool::Job& job) { return eligible(p, job); }));
}

// Hands f to the receiver's thread; the caller holds the mutex, so that
// this never races the Worker's end. The lane is checked once more as f
// arrives, as the Worker may have ended meanwhile.
void deliver(const std::shared_ptr<Worker::Lane>& lane, std::function<void()> f) {
    if (lane->ended) return;
    QMetaObject::invokeMethod(
        lane->receiver,
        [lane, f = std::move(f)] {
            if (!lane->ended) f();
        },
        Qt::QueuedConnection);
}

Worker::Send sender(Pool& p, const std::shared_ptr<Worker::Lane>& lane) {
    return [&p, lane](std::function<void()> f) {
        const std::lock_guard held(p.mutex);
        deliver(lane, std::move(f));
    };
}

// Tells, once, that job waits for an earlier job of its key under way.
void tell_held(Pool::Job& job) {
    if (job.waited || !job.held) return;
    job.waited = true;
    deliver(job.lane, [held = job.held] { held(true); });
}

void loop(Pool& p, Pool::Thread& self) {
    std::unique_lock lock(p.mutex);
    for (;;) {
        ++p.idle;
        auto job = p.jobs.end();
        p.wake.wait(lock, [&] { return p.ending || (job = next_job(p)) != p.jobs.end(); });
        --p.idle;
        if (p.ending) break;
        Pool::Job taken = std::move(*job);
        p.jobs.erase(job);
        taken.lane->busy = true;
        if (taken.waited) deliver(taken.lane, [held = std::move(taken.held)] { held(false); });
        if (!taken.key.isEmpty()) {
            p.reading.insert(taken.key);
            for (Pool::Job& later : p.jobs)
                if (later.key == taken.key) tell_held(later);
        }
        self.lane = taken.lane.get();
        const Worker::Send send = sender(p, taken.lane);
        lock.unlock();
        taken.task(taken.lane->ended, send);
        taken.task = nullptr;  // what it holds goes outside the lock
        lock.lock();
        taken.lane->busy = false;
        if (!taken.key.isEmpty()) p.reading.erase(p.reading.find(taken.key));
        self.lane = nullptr;
        p.wake.notify_all();  // a job of this lane or key may begin now
    }
    self.exited = true;
    p.ended.notify_all();
}

}  // namespace

Worker::Worker(QObject* receiver) : lane_(std::make_shared<Lane>()) { lane_->receiver = receiver; }

Worker::~Worker() {
    Pool& p = pool();
    std::deque<Pool::Job> dropped;  // what they hold goes outside the lock
    const std::lock_guard lock(p.mutex);
    lane_->ended = true;  // asks its job under way to stop
    for (auto job = p.jobs.begin(); job != p.jobs.end();) {
        if (job->lane != lane_) {
            ++job;
            continue;
        }
        dropped.push_back(std::move(*job));
        job = p.jobs.erase(job);
    }
}

void Worker::queue(Task task, QString key, Held held) {
    Pool& p = pool();
    {
        const std::lock_guard lock(p.mutex);
        if (p.ending) return;
        Pool::Job& job = p.jobs.emplace_back(Pool::Job{lane_, std::move(task), std::move(key), std::move(held), false});
        if (!job.key.isEmpty() && p.reading.count(job.key)) tell_held(job);
        if (jobs_ready(p) > std::size_t(p.idle) && p.threads.size() < std::size_t(kMaxThreads)) {
            Pool::Thread& t = p.threads.emplace_back();
            t.thread = std::thread([&p, &t] { loop(p, t); });
        }
    }
    p.wake.notify_all();
}

bool Worker::end_all(std::chrono::milliseconds grace) {
    Pool& p = pool();
    std::list<Pool::Thread> done;
    std::deque<Pool::Job> dropped;  // what they hold goes outside the lock
    bool all = true;
    {
        std::unique_lock lock(p.mutex);
        p.ending = true;
        dropped = std::exchange(p.jobs, {});
        for (Pool::Thread& t : p.threads)
            if (t.lane) t.lane->ended = true;
        p.wake.notify_all();
        const auto all_exited = [&] {
            return std::all_of(p.threads.begin(), p.threads.end(), [](const Pool::Thread& t) { return t.exited; });
        };
        p.ended.wait_for(lock, grace, all_exited);
        for (auto t = p.threads.begin(); t != p.threads.end();) {
            const auto next = std::next(t);
            if (t->exited) {
                done.splice(done.end(), p.threads, t);
            } else {
                all = false;  // still in a read: its thread stays in the list it uses
            }
            t = next;
        }
        lock.unlock();
    }
    for (Pool::Thread& t : done) t.thread.join();
    return all;
}

}  // namespace shell
