#include "pictures/decode_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace pictures {
namespace {

// A turn asked for in a thread of its own. The gate asks stopped() over and
// over while the turn waits: the sign that the thread is waiting, with no
// clock. stop() ends the wait.
class Asker {
public:
    Asker(DecodeGate& gate, bool heavy)
        : thread_([this, &gate, heavy] {
              held_ = gate.enter(heavy, [this] {
                  ++asked_;
                  return stop_.load();
              });
              done_ = true;
              if (held_) gate.leave(heavy);
          }) {}
    ~Asker() {
        stop_ = true;
        thread_.join();
    }
    // Waits until the gate has asked twice (the thread waits in it), or the
    // thread is through.
    void waits_or_ends() const {
        while (asked_ < 2 && !done_) std::this_thread::yield();
    }
    void stop() { stop_ = true; }
    void join() { thread_.join(); }
    bool done() const { return done_; }
    bool held() const { return held_; }

private:
    std::atomic<int> asked_ = 0;
    std::atomic<bool> stop_ = false, done_ = false, held_ = false;
    std::thread thread_;
};

TEST(DecodeGate, HeavyTurnsRunAloneLightOnesTogether) {
    DecodeGate gate;
    ASSERT_TRUE(gate.enter(false, {}));
    {
        Asker light(gate, false);  // beside another light one
        light.waits_or_ends();
        while (!light.done()) std::this_thread::yield();
        EXPECT_TRUE(light.held());
    }
    {
        Asker heavy(gate, true);  // not beside a light one
        heavy.waits_or_ends();
        EXPECT_FALSE(heavy.done());
        gate.leave(false);
        while (!heavy.done()) std::this_thread::yield();
        EXPECT_TRUE(heavy.held());
    }
    ASSERT_TRUE(gate.enter(true, {}));
    {
        Asker light(gate, false);  // not beside a heavy one
        light.waits_or_ends();
        EXPECT_FALSE(light.done());
        gate.leave(true);
        while (!light.done()) std::this_thread::yield();
        EXPECT_TRUE(light.held());
    }
}

// A decode asked to stop while it waits for its turn stops waiting, without
// the turn; the turn stays free for the others.
TEST(DecodeGate, StopEndsTheWait) {
    DecodeGate gate;
    ASSERT_TRUE(gate.enter(true, {}));
    {
        Asker waiting(gate, false);
        waiting.waits_or_ends();
        EXPECT_FALSE(waiting.done());
        waiting.stop();
        while (!waiting.done()) std::this_thread::yield();
        EXPECT_FALSE(waiting.held());
    }
    gate.leave(true);
    EXPECT_TRUE(gate.enter(true, {}));
    gate.leave(true);
}

// A heavy decode inside a read of its file (a share that stopped answering)
// holds no light decode back, but a second heavy one still waits; back from
// its read, it waits for the light ones to stop computing.
TEST(DecodeGate, ADecodeInsideAReadHoldsNobodyBack) {
    DecodeGate gate;
    std::atomic<bool> in_read = false, let_read_end = false, back = false;
    std::thread heavy([&] {
        DecodeTurn turn(gate, true, {});
        ASSERT_TRUE(turn.held());
        DecodeTurn::Read read;
        in_read = true;
        while (!let_read_end) std::this_thread::yield();  // the read that hangs
        EXPECT_TRUE(read.ok());
        back = true;
    });
    while (!in_read) std::this_thread::yield();
    {
        Asker light(gate, false);
        while (!light.done()) std::this_thread::yield();
        EXPECT_TRUE(light.held());
    }
    {
        Asker second(gate, true);
        second.waits_or_ends();
        EXPECT_FALSE(second.done());
    }
    ASSERT_TRUE(gate.enter(false, {}));  // a light decode computing
    let_read_end = true;
    {
        Asker another(gate, true);  // the first heavy turn is still taken
        another.waits_or_ends();
        EXPECT_FALSE(another.done());
    }
    EXPECT_FALSE(back);  // it waits for the light one
    gate.leave(false);
    heavy.join();
    EXPECT_TRUE(back);
    EXPECT_TRUE(gate.enter(true, {}));  // given back whole
    gate.leave(true);
}

}  // namespace
}  // namespace pictures
