// Counts the bytes that operator new hands out in this program, so a
// benchmark can report what a step allocated at its peak and kept.
#pragma once

#include <cstddef>

namespace allocations {

std::size_t current();        // bytes allocated and not yet freed
std::size_t peak();           // highest current() since the last reset_peak()
void reset_peak();            // peak() becomes current()
std::size_t resident_bytes(); // the process's resident memory; 0 where unknown

}  // namespace allocations
