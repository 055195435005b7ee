/*
 * Makes the warm-up object without starting a thread.
 */
#include "shell/font_warmup.h"

namespace shell {

FontWarmup::FontWarmup() = default;

// No join needed: thread_ never holds a running thread.
FontWarmup::~FontWarmup() = default;

}  // namespace shell
