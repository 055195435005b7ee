#include "shell/worker.h"

#include <QMetaObject>

#include <thread>

namespace shell {

// Shared by the owner and the thread, which keeps it alive after the owner
// has gone. Everything is guarded by the mutex but the stop request of the
// job under way, which that job polls.
struct Worker::Shared {
    QObject* receiver;  // valid while quit is false: it outlives the Worker
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    std::shared_ptr<Stop> stop;  // the stop request of the job under way, if any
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
        shared_->tasks.push_back(std::move(task));
    }
    shared_->wake.notify_all();
}

// Posting an outcome happens under the mutex, so that it never races the
// owner's going; the outcome is checked once more as it arrives, as the owner
// may have gone meanwhile.
void Worker::loop(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->quit || !shared->tasks.empty(); });
        if (shared->quit) return;
        Task task = std::move(shared->tasks.front());
        shared->tasks.pop_front();
        shared->stop = std::make_shared<Stop>(false);
        const std::shared_ptr<Stop> stop = shared->stop;
        const Send send = [&shared](std::function<void()> f) {
            const std::lock_guard held(shared->mutex);
            if (shared->quit) return;
            QMetaObject::invokeMethod(
                shared->receiver,
                [shared, f = std::move(f)] {
                    if (!shared->quit) f();
                },
                Qt::QueuedConnection);
        };
        lock.unlock();
        task(*stop, send);
        lock.lock();
        shared->stop.reset();
    }
}

}  // namespace shell
