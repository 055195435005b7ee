#include "pictures/decode_gate.h"

#include <chrono>

namespace pictures {

DecodeGate& DecodeGate::process() {
    static DecodeGate gate;
    return gate;
}

bool DecodeGate::enter(bool heavy, const std::function<bool()>& stopped) {
    std::unique_lock lock(mutex_);
    // The stop request is a flag that nobody signals here: it is asked on a short poll.
    for (;;) {
        if (stopped && stopped()) return false;
        if (!heavy_ && (!heavy || light_ == 0)) break;
        changed_.wait_for(lock, std::chrono::milliseconds(10));
    }
    if (heavy) heavy_ = true;
    else ++light_;
    return true;
}

void DecodeGate::leave(bool heavy) {
    {
        const std::lock_guard lock(mutex_);
        if (heavy) heavy_ = false;
        else --light_;
    }
    changed_.notify_all();
}

}  // namespace pictures
