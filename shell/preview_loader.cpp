#include "preview_loader.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "picture_list.h"

using pictures::Loaded;
using pictures::PictureLoad;

namespace {

struct Job {
    std::size_t entry;
    QString path;  // not empty
};

}  // namespace

// One thread that decodes the jobs it is given, in order, one at a time.
// Everything below the mutex is shared with the window's thread.
class PreviewLoader::Worker {
public:
    Worker(QSize size, qreal dpr, std::function<void()> on_done)
        : size_(size), dpr_(dpr), on_done_(std::move(on_done)), thread_([this] { run(); }) {}

    ~Worker() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
            queue_.clear();
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // These jobs, in this order, replace those not begun. The decode under
    // way goes on if it is among them, and is stopped otherwise.
    void want(std::vector<Job> jobs) {
        {
            const std::lock_guard lock(mutex_);
            queue_.clear();
            bool keep_busy = false;
            for (Job& job : jobs) {
                if (busy_ == job.entry && !stop_) keep_busy = true;
                else if (!done_.count(job.entry)) queue_.push_back(std::move(job));  // a stopped one again
            }
            if (busy_ && !keep_busy) stop_ = true;
        }
        wake_.notify_all();
    }

    // The outcomes decoded since the last call.
    std::map<std::size_t, PictureLoad> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(done_, {});
    }

    // Waits at most budget for entry's outcome, and not at all once nothing
    // is begun or queued for it.
    void wait_for(std::size_t entry, std::chrono::milliseconds budget) {
        std::unique_lock lock(mutex_);
        finished_.wait_for(lock, budget, [&] {
            const bool queued = std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.entry == entry; });
            return done_.count(entry) || (busy_ != entry && !queued);
        });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = job.entry;
            stop_ = false;
            lock.unlock();
            PictureLoad load = decode(job.path);
            lock.lock();
            busy_.reset();
            const bool stopped = stop_;  // a stopped decode failed for no fault of the file
            if (!stopped) done_[job.entry] = std::move(load);
            finished_.notify_all();
            if (stopped) continue;
            lock.unlock();
            on_done_();
            lock.lock();
        }
    }

    PictureLoad decode(const QString& path) {
        try {
            return pictures::load_picture(path, size_, dpr_, &stop_);
        } catch (...) {  // nothing may end the program from this thread
            return {Loaded::failed, {}};
        }
    }

    const QSize size_;
    const qreal dpr_;
    const std::function<void()> on_done_;  // called on this thread after each outcome

    std::mutex mutex_;
    std::condition_variable wake_;      // a job or the end
    std::condition_variable finished_;  // a decode ended
    std::deque<Job> queue_;
    std::optional<std::size_t> busy_;   // the entry being decoded
    std::atomic<bool> stop_ = false;    // stops the decode under way
    std::map<std::size_t, PictureLoad> done_;
    bool quit_ = false;
    std::thread thread_;  // last: it starts once everything above is made
};

PreviewLoader::PreviewLoader(const pictures::PictureList& list, QSize size, qreal dpr, Show show)
    : list_(list), show_(std::move(show)) {
    worker_ = std::make_unique<Worker>(size, dpr, [this] {
        QMetaObject::invokeMethod(this, [this] { advance(); }, Qt::QueuedConnection);
    });
}

PreviewLoader::~PreviewLoader() { worker_.reset(); }

void PreviewLoader::step() {
    const std::ptrdiff_t entry = list_.current();
    if (entry >= 0 && last_ >= 0 && entry != last_) direction_ = entry > last_ ? 1 : -1;
    last_ = entry;
    steps_.push_back(entry);
    advance();
    if (settled()) return;
    worker_->wait_for(std::size_t(steps_.back()), patience);
    advance();
}

void PreviewLoader::when_settled(std::function<void()> f) {
    if (settled()) {
        f();
        return;
    }
    waiting_.push_back(std::move(f));
}

std::vector<std::size_t> PreviewLoader::kept_entries() const {
    std::vector<std::size_t> out;
    for (const auto& [entry, outcome] : kept_) out.push_back(entry);
    return out;
}

// Shows the picture of the last step that did not fail, once the steps
// after it are known to fail; asks for the decode that it waits on.
void PreviewLoader::advance() {
    for (auto& [entry, load] : worker_->take()) kept_[entry] = {load.status, std::move(load.image)};
    while (!steps_.empty()) {
        const Outcome* outcome = outcome_of(steps_.back());
        if (!outcome) {
            const std::size_t entry = std::size_t(steps_.back());
            worker_->want({Job{entry, *list_.path(entry)}});
            return;
        }
        if (outcome->status == Loaded::failed) {
            steps_.pop_back();
            continue;
        }
        show_(outcome->image, steps_.back());  // null for an entry with no picture
        steps_.clear();
    }
    settle();
}

// Null while the entry's picture is still to be decoded.
const PreviewLoader::Outcome* PreviewLoader::outcome_of(std::ptrdiff_t entry) {
    if (entry < 0) {
        immediate_ = {Loaded::none, {}};
        return &immediate_;
    }
    const std::optional<QString> path = list_.path(std::size_t(entry));
    if (!path || path->isEmpty()) {
        immediate_ = {path ? Loaded::none : Loaded::failed, {}};
        return &immediate_;
    }
    const auto found = kept_.find(std::size_t(entry));
    return found == kept_.end() ? nullptr : &found->second;
}

void PreviewLoader::settle() {
    read_ahead();
    std::vector<std::function<void()>> waiting = std::exchange(waiting_, {});
    for (auto& f : waiting) f();
}

// Keeps the outcomes of the current entry and its neighbours, and decodes
// those neighbours that are not kept yet: the next one in the direction of
// the last step first.
void PreviewLoader::read_ahead() {
    std::vector<std::ptrdiff_t> near;
    if (last_ >= 0)
        for (std::ptrdiff_t e : {last_ + direction_, last_ - direction_, last_ + 2 * direction_})
            if (e >= 0 && e < std::ptrdiff_t(list_.size())) near.push_back(e);
    std::set<std::ptrdiff_t> keep(near.begin(), near.end());
    keep.insert(last_);
    std::erase_if(kept_, [&](const auto& kv) { return !keep.count(std::ptrdiff_t(kv.first)); });

    std::vector<Job> jobs;
    for (std::ptrdiff_t e : near) {
        const std::optional<QString> path = list_.path(std::size_t(e));
        if (path && !path->isEmpty() && !kept_.count(std::size_t(e))) jobs.push_back({std::size_t(e), *path});
    }
    worker_->want(std::move(jobs));
}
