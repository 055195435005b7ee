#include "shell/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace shell {

namespace {

// A thread just made begins on its maker's processor here, and waits there
// until the maker is put aside or the scheduler moves one of them, some
// milliseconds later: the warm-up would then run after the window's thread
// instead of beside it, and hold it up. It is sent to the other processors
// at once; where there is no other, it stays.
void move_off_this_processor(std::thread& thread) {
#ifdef __linux__
    cpu_set_t others;
    const int here = sched_getcpu();
    if (here < 0 || sched_getaffinity(0, sizeof others, &others) != 0) return;
    CPU_CLR(here, &others);
    if (CPU_COUNT(&others) > 0) pthread_setaffinity_np(thread.native_handle(), sizeof others, &others);
#else
    (void)thread;
#endif
}

}  // namespace

// FcInit loads the configuration that every later call of fontconfig, the
// toolkit's included, then finds made; fontconfig lets any thread make it.
// A thread that cannot be started only costs the overlap.
FontWarmup::FontWarmup() {
    try {
        thread_ = std::thread([] { FcInit(); });
        move_off_this_processor(thread_);
    } catch (const std::system_error&) {
    }
}

FontWarmup::~FontWarmup() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace shell
