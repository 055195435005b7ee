#include "pictures/decode_gate.h"

#include <chrono>

namespace pictures {

namespace {

thread_local DecodeTurn* this_threads_turn = nullptr;

}  // namespace

DecodeGate& DecodeGate::process() {
    static DecodeGate gate;
    return gate;
}

// The stop request is a flag that nobody signals here: it is asked on a short poll.
bool DecodeGate::wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& stopped,
                      const std::function<bool()>& free) {
    for (;;) {
        if (stopped && stopped()) return false;
        if (free()) return true;
        changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
}

bool DecodeGate::enter(bool heavy, const std::function<bool()>& stopped) {
    std::unique_lock lock(mutex_);
    if (heavy) {
        if (!wait(lock, stopped, [&] { return !heavy_ && light_ == 0; })) return false;
        heavy_ = heavy_busy_ = true;
    } else {
        if (!wait(lock, stopped, [&] { return !heavy_busy_; })) return false;
        ++light_;
    }
    return true;
}

void DecodeGate::leave(bool heavy) {
    {
        const std::lock_guard lock(mutex_);
        if (heavy) heavy_ = heavy_busy_ = false;
        else --light_;
    }
    changed_.notify_all();
}

void DecodeGate::read_begins(bool heavy) {
    {
        const std::lock_guard lock(mutex_);
        if (heavy) heavy_busy_ = false;
        else --light_;
    }
    changed_.notify_all();
}

bool DecodeGate::read_ends(bool heavy, const std::function<bool()>& stopped) {
    std::unique_lock lock(mutex_);
    if (heavy) {
        if (!wait(lock, stopped, [&] { return light_ == 0; })) return false;
        heavy_busy_ = true;
    } else {
        if (!wait(lock, stopped, [&] { return !heavy_busy_; })) return false;
        ++light_;
    }
    return true;
}

DecodeTurn::DecodeTurn(DecodeGate& gate, bool heavy, const std::function<bool()>& stopped)
    : gate_(gate), heavy_(heavy), stopped_(stopped), held_(gate.enter(heavy, stopped)), computing_(held_),
      outer_(this_threads_turn) {
    if (held_) this_threads_turn = this;
}

DecodeTurn::~DecodeTurn() {
    if (!held_) return;
    this_threads_turn = outer_;
    if (computing_) gate_.leave(heavy_);
    else if (heavy_) gate_.leave(true);  // aside in a read: the heavy turn is taken still
}

DecodeTurn::Read::Read() : turn_(this_threads_turn) {
    if (turn_ && turn_->computing_) {
        turn_->gate_.read_begins(turn_->heavy_);
        turn_->computing_ = false;
    } else {
        turn_ = nullptr;  // a read outside a turn, or after the turn was stopped
    }
}

bool DecodeTurn::Read::ok() {
    if (!turn_ || ended_) return ok_;
    ended_ = true;
    ok_ = turn_->gate_.read_ends(turn_->heavy_, turn_->stopped_);
    turn_->computing_ = ok_;
    return ok_;
}

DecodeTurn::Read::~Read() { ok(); }

}  // namespace pictures
