/*
 * Replaces the global operator new and delete with versions that pass through take and give, which
 * keep the bytes in use and their highest mark in two atomics shared by all threads. The functions
 * in allocations read those totals or bring the mark down to the present one; the resident size
 * comes from the system instead.
 */
#include "bench/files/allocations.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

namespace {

std::atomic<std::size_t> now{0};
std::atomic<std::size_t> high{0};

// Each block carries its size in front, so delete knows what it frees.
constexpr std::size_t header = alignof(std::max_align_t);

void* take(std::size_t n) {
    auto* block = static_cast<unsigned char*>(std::malloc(n + header));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = n;
    // Only the caller's n bytes count, not the header: with a header of 16, a request for 100
    // takes 116 from malloc and adds 100.
    const std::size_t total = now.fetch_add(n) + n;
    // A failed exchange reloads h, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    for (std::size_t h = high.load(); total > h && !high.compare_exchange_weak(h, total);) {}
    return block + header;
}

void give(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - header;
    now.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t n) { return take(n); }
void* operator new[](std::size_t n) { return take(n); }
void operator delete(void* p) noexcept { give(p); }
void operator delete[](void* p) noexcept { give(p); }
void operator delete(void* p, std::size_t) noexcept { give(p); }
void operator delete[](void* p, std::size_t) noexcept { give(p); }

namespace allocations {

std::size_t current() { return now.load(); }
std::size_t peak() { return high.load(); }
void reset_peak() { high.store(now.load()); }

std::size_t resident_bytes() {
#if __has_include(<unistd.h>)
    // Linux: the second field of statm is the resident size in pages.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long size = 0, resident = 0;
        const int got = std::fscanf(f, "%lu %lu", &size, &resident);
        std::fclose(f);
        if (got == 2) return resident * std::size_t(sysconf(_SC_PAGESIZE));
    }
#endif
    return 0;
}

}  // namespace allocations
