#include "shell/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace shell {

// FcInit loads the configuration that every later call of fontconfig, the
// toolkit's included, then finds made; fontconfig lets any thread make it.
// A thread that cannot be started only costs the overlap.
FontWarmup::FontWarmup() {
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontWarmup::~FontWarmup() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace shell
