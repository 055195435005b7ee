#include "worker.h"

#include <QMetaObject>

#include <cstdint>
#include <thread>

namespace shell {

// Shared by the owner and the thread, which keeps it alive after the owner
// has gone. Everything is guarded by the mutex but the stop request of the
// job under way, which that job polls.
struct Worker::Shared {
    QObject* receiver;  // valid while quit is false: it outlives the Worker
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<std::uint64_t, Task>> tasks;  // each with its generation
    std::shared_ptr<Stop> stop;  // the stop request of the job under way, if any
    std::uint64_t generation = 0;  // one more at each cancel(): older jobs deliver nothing
    bool running = false;
    bool quit = false;
};

Worker::Worker(QObject* receiver) : shared_(std::make_shared<Shared>()) {
    shared_->receiver = receiver;
    std::thread([shared = shared_] { loop(shared); }).detach();
}

Worker::~Worker() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->quit = true;
        shared_->tasks.clear();
        if (shared_->stop) *shared_->stop = true;
    }
    shared_->wake.notify_all();
}

void Worker::queue(Task task) {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->tasks.emplace_back(shared_->generation, std::move(task));
    }
    shared_->wake.notify_all();
}

void Worker::cancel() {
    const std::lock_guard lock(shared_->mutex);
    ++shared_->generation;
    shared_->tasks.clear();
    if (shared_->stop) *shared_->stop = true;
}

bool Worker::busy() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->running || !shared_->tasks.empty();
}

// Posting an outcome happens under the mutex, so that it never races the
// owner's going; the outcome is checked once more as it arrives, as the jobs
// may have been cancelled meanwhile.
void Worker::loop(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->quit || !shared->tasks.empty(); });
        if (shared->quit) return;
        auto [generation, task] = std::move(shared->tasks.front());
        shared->tasks.pop_front();
        shared->stop = std::make_shared<Stop>(false);
        shared->running = true;
        const std::shared_ptr<Stop> stop = shared->stop;
        const Send send = [&shared, generation](std::function<void()> f) {
            const std::lock_guard held(shared->mutex);
            if (shared->quit || shared->generation != generation) return;
            QMetaObject::invokeMethod(
                shared->receiver,
                [shared, generation, f = std::move(f)] {
                    if (!shared->quit && shared->generation == generation) f();
                },
                Qt::QueuedConnection);
        };
        lock.unlock();
        task(*stop, send);
        lock.lock();
        shared->stop.reset();
        shared->running = false;
    }
}

}  // namespace shell
