// The system's font configuration, read on a thread of its own while the
// toolkit starts. Where fonts are found through fontconfig, the first text the
// window measures waits for fontconfig to read its configuration and caches:
// some ten milliseconds that would otherwise fall between the application
// object and the window. Started first, that read overlaps the making of the
// application object. Elsewhere the system's fonts need no such read, and
// nothing is done.
#pragma once

#include <thread>

namespace shell {

class FontWarmup {
public:
    FontWarmup();
    // Waits for the read, which takes milliseconds.
    ~FontWarmup();
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;

private:
    std::thread thread_;
};

}  // namespace shell
