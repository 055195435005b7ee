// How much memory a decode may take, and the turn that a large one waits
// for: one process-wide gate for every decode.
#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace pictures {

// A picture whose decode is estimated, from its header, to take more memory
// than this is refused before it is decoded: 512 MiB. A player's machine
// has a few GB; a game that can take about as much as a large photo
// editor's document, one decode at a time (see kHeavyDecodeBytes), stays
// well within them while the rest of the desktop runs. A 100-megapixel
// progressive photo (4:2:0) needs some 300 MB, and any baseline JPEG or
// PNG of up to 16384 x 16384 pixels decoded at the board's size far less.
inline constexpr qint64 kMostDecodeBytes = qint64(512) << 20;

// A decode estimated to take more than this (128 MiB) runs alone: never
// beside another decode, so that decodes together stay within
// kMostDecodeBytes too, with at most four of the lighter ones at once.
inline constexpr qint64 kHeavyDecodeBytes = qint64(128) << 20;

// A turn to decode: heavy decodes one at a time and alone, light ones side
// by side. Safe to use from any thread; never wait for it on the window's
// thread.
class DecodeGate {
public:
    // The gate of the process, for every decode of it.
    static DecodeGate& process();

    // Waits until the turn is free, asking stopped() about every 10 ms
    // meanwhile; false, without a turn, once stopped() is true. A heavy
    // turn waits for every other turn to end; a light one only for a heavy
    // one. A turn that was taken is given back with leave().
    bool enter(bool heavy, const std::function<bool()>& stopped);
    void leave(bool heavy);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int light_ = 0;      // light turns taken
    bool heavy_ = false;  // a heavy turn is taken
};

// A turn held while it lives; held() is false when it was never had.
class DecodeTurn {
public:
    DecodeTurn(DecodeGate& gate, bool heavy, const std::function<bool()>& stopped)
        : gate_(gate), heavy_(heavy), held_(gate.enter(heavy, stopped)) {}
    ~DecodeTurn() {
        if (held_) gate_.leave(heavy_);
    }
    DecodeTurn(const DecodeTurn&) = delete;
    DecodeTurn& operator=(const DecodeTurn&) = delete;
    bool held() const { return held_; }

private:
    DecodeGate& gate_;
    const bool heavy_;
    const bool held_;
};

}  // namespace pictures
