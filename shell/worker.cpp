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
using Need = Worker::Need;
using Wait = Worker::Wait;

struct Pool {
    struct Job {
        std::shared_ptr<Worker::Lane> lane;
        std::function<void(const Stop&, const Worker::Send&)> task;
        Worker::Reads reads;
        Worker::Held held;  // told what the job waits for, and as it begins then
        Wait told = Wait::none;
    };
    struct Thread {
        std::thread thread;
        std::shared_ptr<Worker::Lane> lane;  // of the job under way, if any
        QStringList files;                   // that it reads
        bool exited = false;
    };

    std::mutex mutex;
    std::condition_variable wake;   // a job to begin, or the end
    std::condition_variable ended;  // a thread has exited
    std::deque<Job> jobs;           // not begun, in the order posted
    std::multiset<QString> reading; // the files of the jobs under way
    std::list<Thread> threads;      // started and not joined; stable addresses
    int idle = 0;                   // threads waiting for a job
    int busy = 0;                   // threads with a job under way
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

// The folder of a file, from its path alone.
QString folder_of(const QString& file) {
    const qsizetype slash = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return slash < 0 ? QString() : file.left(slash);
}

// The folders where a job that was abandoned is still under way.
std::set<QString> stalled_folders(const Pool& p) {
    std::set<QString> stalled;
    for (const Pool::Thread& t : p.threads)
        if (t.lane && t.lane->ended)
            for (const QString& file : t.files) stalled.insert(folder_of(file));
    return stalled;
}

// What the threads would do now: the jobs that begin, in the order they are
// taken, and what each job asked for that does not begin waits for. Jobs
// asked for come first, in the order posted; reads ahead after them, on all
// but the last free thread. Of each Worker's jobs the earliest goes first,
// and no two jobs that read one file are under way at once.
struct Plan {
    std::vector<std::deque<Pool::Job>::iterator> begin;
    std::vector<std::pair<std::deque<Pool::Job>::iterator, Wait>> waits;
};

Plan plan(Pool& p) {
    Plan out;
    const std::set<QString> stalled = stalled_folders(p);
    std::set<const Worker::Lane*> lanes;  // a job of theirs is under way, begins or waits
    std::set<QString> claimed;            // files of the jobs that begin
    int free = Worker::kMaxThreads - p.busy;
    const auto file_busy = [&](const Pool::Job& job) {
        return std::any_of(job.reads.files.begin(), job.reads.files.end(),
                           [&](const QString& f) { return p.reading.count(f) || claimed.count(f); });
    };
    const auto in_stalled = [&](const Pool::Job& job) {
        return std::any_of(job.reads.files.begin(), job.reads.files.end(),
                           [&](const QString& f) { return stalled.count(folder_of(f)); });
    };
    const auto take = [&](std::deque<Pool::Job>::iterator job) {
        out.begin.push_back(job);
        for (const QString& f : job->reads.files) claimed.insert(f);
        --free;
    };
    for (auto job = p.jobs.begin(); job != p.jobs.end(); ++job) {
        if (job->reads.need != Need::asked) continue;  // a lane's reads ahead come after what it was asked for
        if (job->lane->busy || !lanes.insert(job->lane.get()).second) continue;
        if (file_busy(*job)) out.waits.emplace_back(job, Wait::file);
        else if (free >= (in_stalled(*job) ? 2 : 1)) take(job);
        else out.waits.emplace_back(job, Wait::thread);
    }
    for (auto job = p.jobs.begin(); job != p.jobs.end() && free >= 2; ++job) {
        if (job->reads.need != Need::ahead) continue;
        if (job->lane->busy || !lanes.insert(job->lane.get()).second) continue;
        if (!file_busy(*job) && !in_stalled(*job)) take(job);
    }
    return out;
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

// Tells job what it waits for, when that changed.
void tell(Pool::Job& job, Wait wait) {
    if (job.told == wait || !job.held) return;
    job.told = wait;
    deliver(job.lane, [held = job.held, wait] { held(wait); });
}

void loop(Pool& p, Pool::Thread& self);

// After every change to the jobs, the threads and the files read: tells
// the jobs asked for what they wait for, starts the threads that the jobs
// that can begin need, and wakes the idle ones. The caller holds the mutex.
void update(Pool& p) {
    if (p.ending) return;
    const Plan now = plan(p);
    for (const auto& [job, wait] : now.waits) tell(*job, wait);
    int wanted = int(now.begin.size()) - p.idle;
    while (wanted-- > 0 && p.threads.size() < std::size_t(Worker::kMaxThreads)) {
        Pool::Thread& t = p.threads.emplace_back();
        ++p.idle;  // it waits for a job as soon as it runs
        t.thread = std::thread([&p, &t] { loop(p, t); });
    }
    if (!now.begin.empty()) p.wake.notify_all();
}

void loop(Pool& p, Pool::Thread& self) {
    std::unique_lock lock(p.mutex);
    for (;;) {
        std::deque<Pool::Job>::iterator job;
        p.wake.wait(lock, [&] {
            if (p.ending) return true;
            const Plan now = plan(p);
            if (now.begin.empty()) return false;
            job = now.begin.front();
            return true;
        });
        --p.idle;
        if (p.ending) break;
        Pool::Job taken = std::move(*job);
        p.jobs.erase(job);
        ++p.busy;
        taken.lane->busy = true;
        if (taken.told != Wait::none) deliver(taken.lane, [held = std::move(taken.held)] { held(Wait::none); });
        for (const QString& f : taken.reads.files) p.reading.insert(f);
        self.lane = taken.lane;
        self.files = taken.reads.files;
        update(p);  // the jobs behind it may wait for its files now
        const Worker::Send send = sender(p, taken.lane);
        lock.unlock();
        taken.task(taken.lane->ended, send);
        taken.task = nullptr;  // what it holds goes outside the lock
        lock.lock();
        taken.lane->busy = false;
        for (const QString& f : taken.reads.files) p.reading.erase(p.reading.find(f));
        self.lane.reset();
        self.files.clear();
        --p.busy;
        ++p.idle;
        update(p);  // a job of this lane, of these files or for this thread may begin now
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
    update(p);  // its job under way, if any, is abandoned: its folder may be stalled now
}

void Worker::queue(Task task, Reads reads, Held held) {
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    if (p.ending) return;
    if (reads.need == Need::asked)
        for (Pool::Job& earlier : p.jobs)
            if (earlier.lane == lane_) earlier.reads.need = Need::asked;
    p.jobs.push_back(Pool::Job{lane_, std::move(task), std::move(reads), std::move(held)});
    update(p);
}

void Worker::hurry() {
    Pool& p = pool();
    const std::lock_guard lock(p.mutex);
    for (Pool::Job& job : p.jobs)
        if (job.lane == lane_) job.reads.need = Need::asked;
    update(p);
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
