#include "shell/preview_loader.h"

#include <QMetaObject>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <set>

#include "shell/messages.h"
#include "files/picture_list.h"

namespace shell {

using pictures::Loaded;
using pictures::PictureLoad;
using Load = files::Result<PictureLoad>;

// A decoder: a worker of its own, and the entry it decodes. Two, so that a
// step onto a new entry starts at once while the decode of an earlier step
// that may still be shown (should the new one fail) goes on instead of being
// stopped and begun again later.
struct PreviewLoader::Decoder {
    std::unique_ptr<shell::Worker> worker;
    std::optional<std::size_t> busy;  // the entry being decoded, or waiting to be
    shell::Worker::Wait wait = shell::Worker::Wait::none;  // what busy's decode waits for
};

PreviewLoader::PreviewLoader(const files::PictureList& list, QSize size, qreal dpr, Show show, Decode decode)
    : list_(list), show_(std::move(show)), decode_(decode ? std::move(decode) : Decode(pictures::load_picture)),
      size_(size), dpr_(dpr) {
    for (auto& d : decoders_) d = std::make_unique<Decoder>(Decoder{std::make_unique<shell::Worker>(this), {}});
}

PreviewLoader::~PreviewLoader() = default;

// These jobs, in this order, replace those not begun. A decode under way
// goes on if it is among them, and is stopped otherwise: its worker is let
// go and a new one takes its place, so that a read that never returns never
// holds up a step. The stopped read keeps its thread until it returns, and
// its file is not read again until then (see Worker). need says whether the
// player waits for them (a step) or not (reading ahead).
void PreviewLoader::want(std::vector<Job> jobs, shell::Worker::Need need) {
    queue_.clear();
    need_ = need;
    std::array<bool, kDecoders> keep{};
    for (Job& job : jobs) {
        const auto busy = std::find_if(decoders_.begin(), decoders_.end(), [&](const auto& d) { return d->busy == job.entry; });
        if (busy != decoders_.end()) {
            keep[std::size_t(busy - decoders_.begin())] = true;
            if (need == shell::Worker::Need::asked) (*busy)->worker->hurry();  // a read ahead stepped onto
        } else if (!kept_.count(job.entry)) {
            queue_.push_back(std::move(job));
        }
    }
    for (std::size_t i = 0; i < kDecoders; ++i) {
        Decoder& d = *decoders_[i];
        if (!d.busy || keep[i]) continue;
        d.worker = std::make_unique<shell::Worker>(this);
        d.busy.reset();
    }
    dispatch();
}

// Hands the next jobs to the decoders that are free.
void PreviewLoader::dispatch() {
    for (auto& owned : decoders_) {
        if (owned->busy || queue_.empty()) continue;
        Decoder* d = owned.get();
        const Job job = std::move(queue_.front());
        queue_.pop_front();
        d->busy = job.entry;
        d->wait = shell::Worker::Wait::none;
        auto read = [decode = decode_, path = job.path, size = size_, dpr = dpr_, entry = job.entry,
                     this](const shell::Worker::Stop& stop, const shell::Worker::Send& send) {
            const pictures::Early early = [&](const QImage& copy) {
                if (!stop) send([this, entry, copy] { early_copy(entry, copy); });
            };
            return decode(path, size, dpr, &stop, early);
        };
        d->worker->post<Load>(std::move(read), [this, d, job](shell::Outcome<Load> outcome) {
            d->busy.reset();
            Load load = files::flattened(std::move(outcome));
            if (auto* picture = std::get_if<PictureLoad>(&load)) {
                kept_[job.entry] = {picture->status, std::move(picture->image)};
            } else {
                files::Failure& failure = std::get<files::Failure>(load);
                if (failure.subject.isEmpty()) failure.subject = job.path;
                kept_[job.entry] = {Loaded::failed, {}, failure.reason};
                messages::report(failure);
            }
            dispatch();
            advance();
        }, {{job.path}, need_}, [this, d](shell::Worker::Wait wait) {
            d->wait = wait;
            if (!steps_.empty() && !outcome_of(steps_.back())) tell_held(steps_.back());
        });
    }
}

void PreviewLoader::early_copy(std::size_t entry, QImage copy) {
    if (copies_.size() == kKept) copies_.pop_front();
    copies_.emplace_back(entry, std::move(copy));
    advance();
}

void PreviewLoader::step() {
    const std::ptrdiff_t entry = list_.current();
    if (entry >= 0 && last_ >= 0 && entry != last_) direction_ = entry > last_ ? 1 : -1;
    last_ = entry;
    held_told_ = {-1, shell::Worker::Wait::none};
    steps_.push_back(entry);
    if (entry >= 0 && !list_.path(std::size_t(entry)))
        messages::report({QStringLiteral("line %1 of the list").arg(entry + 1),
                          QStringLiteral("longer than %1 bytes, which names no file").arg(files::PictureList::kMaxEntryBytes)});
    advance();
}

// Shows the picture of the last step that did not fail, once the steps
// after it are known to fail; asks for the decode that it waits on.
void PreviewLoader::advance() {
    const bool stepped = !steps_.empty();
    std::erase_if(copies_, [&](const auto& copy) { return kept_.count(copy.first); });  // the picture is here
    while (!steps_.empty()) {
        const Outcome* outcome = outcome_of(steps_.back());
        if (!outcome) {
            show_meanwhile();
            want_unsettled();
            tell_held(steps_.back());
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
    read_ahead();
    if (stepped) emit steps_done();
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

// A step onto a picture whose earlier read has not returned (a share that
// went away) waits for that read, which may never return; one whose decode
// finds every thread in a read waits for a thread. The player is told what
// it waits for, once a step and a wait, and that it waits no more when its
// decode begins after all. newest is the newest step, still to be decoded.
void PreviewLoader::tell_held(std::ptrdiff_t newest) {
    if (newest < 0) return;
    const auto decoder = std::find_if(decoders_.begin(), decoders_.end(),
                                      [&](const auto& d) { return d->busy == std::size_t(newest); });
    const shell::Worker::Wait wait = decoder == decoders_.end() ? shell::Worker::Wait::none : (*decoder)->wait;
    if (held_told_.first == newest ? held_told_.second == wait : wait == shell::Worker::Wait::none) return;
    held_told_ = {newest, wait};
    show_(QImage(), newest, wait == shell::Worker::Wait::file     ? Shown::held
                            : wait == shell::Worker::Wait::thread ? Shown::waiting
                                                                  : Shown::read);
}

// Decodes the picture of the newest step, and beside it that of the latest
// earlier step still unknown: that one shows should the newest fail, so a
// decode of it under way goes on rather than being begun again. Older steps
// wait; each decoder has at most one of the two.
void PreviewLoader::want_unsettled() {
    std::vector<Job> jobs;
    for (auto step = steps_.rbegin(); step != steps_.rend() && jobs.size() < 2; ++step)
        if (!outcome_of(*step)) jobs.push_back({std::size_t(*step), *list_.path(std::size_t(*step))});
    want(std::move(jobs), shell::Worker::Need::asked);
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
    want(std::move(jobs), shell::Worker::Need::ahead);
}

}  // namespace shell
