#include "preview_loader.h"

#include <QMetaObject>

#include <algorithm>
#include <array>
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

// Two threads that decode the jobs they are given, in order, each one job at
// a time. Two, so that a step onto a new entry starts at once while the
// decode of an earlier step that may still be shown (should the new one
// fail) goes on instead of being stopped and begun again later.
// Everything below the mutex is shared with the window's thread.
class PreviewLoader::Worker {
public:
    Worker(QSize size, qreal dpr, Decode decode, std::function<void()> on_done)
        : size_(size), dpr_(dpr), decode_(std::move(decode)), on_done_(std::move(on_done)) {
        for (Decoder& d : decoders_) d.thread = std::thread([this, &d] { run(d); });
    }

    ~Worker() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
            queue_.clear();
            for (Decoder& d : decoders_) d.stop = true;
        }
        wake_.notify_all();
        for (Decoder& d : decoders_) d.thread.join();
    }

    // These jobs, in this order, replace those not begun. A decode under way
    // goes on if it is among them, and is stopped otherwise.
    void want(std::vector<Job> jobs) {
        {
            const std::lock_guard lock(mutex_);
            queue_.clear();
            std::array<bool, kDecoders> keep{};
            for (Job& job : jobs) {
                Decoder* d = busy_with(job.entry);
                if (d) keep[std::size_t(d - decoders_.data())] = true;
                else if (!done_.count(job.entry)) queue_.push_back(std::move(job));  // a stopped one again
            }
            for (std::size_t i = 0; i < kDecoders; ++i)
                if (decoders_[i].busy && !keep[i]) decoders_[i].stop = true;
        }
        wake_.notify_all();
    }

    // The outcomes decoded since the last call.
    std::map<std::size_t, PictureLoad> take() {
        const std::lock_guard lock(mutex_);
        return std::exchange(done_, {});
    }

    // The cameras' small copies read since the last call.
    std::map<std::size_t, QImage> take_early() {
        const std::lock_guard lock(mutex_);
        return std::exchange(early_, {});
    }

    int begun(std::size_t entry) {
        const std::lock_guard lock(mutex_);
        const auto found = begun_.find(entry);
        return found == begun_.end() ? 0 : found->second;
    }

private:
    static constexpr std::size_t kDecoders = 2;
    struct Decoder {
        std::optional<std::size_t> busy;  // the entry being decoded
        std::atomic<bool> stop = false;   // stops the decode under way
        std::thread thread;
    };

    // The decoder whose decode of entry goes on, if any; under the mutex.
    Decoder* busy_with(std::size_t entry) {
        for (Decoder& d : decoders_)
            if (d.busy == entry && !d.stop) return &d;
        return nullptr;
    }

    void run(Decoder& d) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return quit_ || !queue_.empty(); });
            if (quit_) return;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            d.busy = job.entry;
            d.stop = false;
            ++begun_[job.entry];
            lock.unlock();
            PictureLoad load = decode(job, d.stop);
            lock.lock();
            d.busy.reset();
            const bool stopped = d.stop;  // a stopped decode failed for no fault of the file
            if (!stopped) done_[job.entry] = std::move(load);
            if (stopped) continue;
            lock.unlock();
            on_done_();
            lock.lock();
        }
    }

    PictureLoad decode(const Job& job, const std::atomic<bool>& stop) {
        const pictures::Early early = [&](const QImage& copy) {
            {
                const std::lock_guard lock(mutex_);
                if (stop) return;
                early_[job.entry] = copy;
            }
            on_done_();
        };
        try {
            return decode_(job.path, size_, dpr_, &stop, early);
        } catch (...) {  // nothing may end the program from this thread
            return {Loaded::failed, {}};
        }
    }

    const QSize size_;
    const qreal dpr_;
    const Decode decode_;
    const std::function<void()> on_done_;  // called on a decoder's thread after each outcome and early copy

    std::mutex mutex_;
    std::condition_variable wake_;  // a job or the end
    std::deque<Job> queue_;
    std::map<std::size_t, PictureLoad> done_;
    std::map<std::size_t, QImage> early_;
    std::map<std::size_t, int> begun_;  // decodes begun of each entry
    bool quit_ = false;
    std::array<Decoder, kDecoders> decoders_;  // last: their threads start once everything above is made
};

PreviewLoader::PreviewLoader(const pictures::PictureList& list, QSize size, qreal dpr, Show show, Decode decode)
    : list_(list), show_(std::move(show)) {
    if (!decode) decode = pictures::load_picture;
    worker_ = std::make_unique<Worker>(size, dpr, std::move(decode), [this] {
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
}

void PreviewLoader::when_settled(std::function<void()> f) {
    if (settled()) {
        f();
        return;
    }
    waiting_.push_back(std::move(f));
}

int PreviewLoader::decodes_begun(std::size_t entry) const { return worker_->begun(entry); }

std::vector<std::size_t> PreviewLoader::kept_entries() const {
    std::vector<std::size_t> out;
    for (const auto& [entry, outcome] : kept_) out.push_back(entry);
    return out;
}

// Shows the picture of the last step that did not fail, once the steps
// after it are known to fail; asks for the decode that it waits on.
void PreviewLoader::advance() {
    for (auto& [entry, load] : worker_->take()) kept_[entry] = {load.status, std::move(load.image)};
    for (auto& [entry, copy] : worker_->take_early()) {
        if (copies_.size() == kept) copies_.pop_front();
        copies_.emplace_back(entry, std::move(copy));
    }
    std::erase_if(copies_, [&](const auto& copy) { return kept_.count(copy.first); });  // the picture is here
    while (!steps_.empty()) {
        const Outcome* outcome = outcome_of(steps_.back());
        if (!outcome) {
            show_meanwhile();
            want_unsettled();
            return;
        }
        if (outcome->status == Loaded::failed) {
            steps_.pop_back();
            continue;
        }
        shown_ = outcome->image;  // null for an entry with no picture
        shown_entry_ = steps_.back();
        stand_in_ = -1;
        show_(shown_, shown_entry_, Shown::picture);
        steps_.clear();
    }
    if (stand_in_ >= 0) {  // it stood in for a step that failed
        stand_in_ = -1;
        show_(shown_, shown_entry_, Shown::meanwhile);
    }
    settle();
}

// While the newest step's picture decodes, the camera's small copy of it
// stands in as soon as it is read. A copy that stood in for a step that has
// failed since gives way to the picture shown last.
void PreviewLoader::show_meanwhile() {
    const std::ptrdiff_t newest = steps_.back();
    const auto copy = std::find_if(copies_.begin(), copies_.end(),
                                   [&](const auto& c) { return std::ptrdiff_t(c.first) == newest; });
    if (copy != copies_.end()) {
        if (stand_in_ == newest) return;  // on screen already
        stand_in_ = newest;
        show_(copy->second, newest, Shown::meanwhile);
    } else if (stand_in_ >= 0 && std::find(steps_.begin(), steps_.end(), stand_in_) == steps_.end()) {
        stand_in_ = -1;
        show_(shown_, shown_entry_, Shown::meanwhile);
    }
}

// Decodes the picture of the newest step, and beside it that of the latest
// earlier step still unknown: that one shows should the newest fail, so a
// decode of it under way goes on rather than being begun again. Older steps
// wait; each decoder has at most one of the two.
void PreviewLoader::want_unsettled() {
    std::vector<Job> jobs;
    for (auto step = steps_.rbegin(); step != steps_.rend() && jobs.size() < 2; ++step)
        if (!outcome_of(*step)) jobs.push_back({std::size_t(*step), *list_.path(std::size_t(*step))});
    worker_->want(std::move(jobs));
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
