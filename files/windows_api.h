// The Windows API as this program uses it: without the min and max macros,
// which break std::min and std::max, and without the rarely used parts
// (sockets, cryptography, shell), which slow every build that includes it.
#pragma once

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
