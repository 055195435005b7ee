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
//
// A decode reads its file as it goes, and a read on a share that went away
// may never return. A decode inside a read of its file holds nobody back:
// it keeps its memory, but computes nothing, and the others go on beside it
// (a heavy turn stays taken, so that no second heavy decode begins). Back
// from the read, it waits for its turn again. So a read that hangs never
// stops the other decodes, and the decodes together stay within one heavy
// decode and the light ones beside it.
class DecodeGate {
public:
    // The gate of the process, for every decode of it.
    static DecodeGate& process();

    // Waits until the turn is free, asking stopped() about every 10 ms
    // meanwhile; false, without a turn, once stopped() is true. A heavy
    // turn waits for every other heavy turn to end and for the light ones
    // to stop computing; a light one for the heavy one to stop computing. A
    // turn that was taken is given back with leave().
    bool enter(bool heavy, const std::function<bool()>& stopped);
    void leave(bool heavy);
    // A taken turn goes into a read of its file, and comes back from it:
    // false, computing nothing, once stopped() is true meanwhile.
    void read_begins(bool heavy);
    bool read_ends(bool heavy, const std::function<bool()>& stopped);

private:
    bool wait(std::unique_lock<std::mutex>& lock, const std::function<bool()>& stopped,
              const std::function<bool()>& free);

    std::mutex mutex_;
    std::condition_variable changed_;
    int light_ = 0;             // light turns computing
    bool heavy_ = false;        // a heavy turn is taken
    bool heavy_busy_ = false;   // and computing
};

// A turn held while it lives; held() is false when it was never had. While
// it lives, the reads of its thread's decode go aside (Read).
class DecodeTurn {
public:
    DecodeTurn(DecodeGate& gate, bool heavy, const std::function<bool()>& stopped);
    ~DecodeTurn();
    DecodeTurn(const DecodeTurn&) = delete;
    DecodeTurn& operator=(const DecodeTurn&) = delete;
    bool held() const { return held_; }

    // A read of the file by this thread's decode, if it holds a turn: the
    // turn steps aside while it lives. ok() is false when the decode was
    // stopped before its turn came back.
    class Read {
    public:
        Read();
        ~Read();
        Read(const Read&) = delete;
        Read& operator=(const Read&) = delete;
        bool ok();

    private:
        DecodeTurn* turn_;
        bool ended_ = false;
        bool ok_ = true;
    };

private:
    DecodeGate& gate_;
    const bool heavy_;
    const std::function<bool()> stopped_;
    bool held_;
    bool computing_;  // not aside in a read, nor stopped in one
    DecodeTurn* outer_;  // the turn of this thread before this one
};

}  // namespace pictures
