// What the process holds: resident memory and the heap bytes in use, for the soak's growth check.
#pragma once

#include <cstddef>
#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
#define TALVON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALVON_ASAN 1
#endif
#endif

#if defined(TALVON_ASAN)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tv {

struct MemoryUse {
    std::size_t residentBytes = 0;  // 0 where the system does not say
    std::size_t heapBytes = 0;      // allocated and not freed (without the sanitizer's quarantine)
};

inline MemoryUse memoryUse() {
    MemoryUse m;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        unsigned long size = 0, resident = 0;
        if (std::fscanf(f, "%lu %lu", &size, &resident) == 2) m.residentBytes = resident * 4096ul;
        std::fclose(f);
    }
#if defined(TALVON_ASAN)
    m.heapBytes = __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    const struct mallinfo2 mi = mallinfo2();
    m.heapBytes = mi.uordblks + mi.hblkhd;
#endif
    return m;
}

}  // namespace tv
