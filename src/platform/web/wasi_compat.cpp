#include "platform/web/wasi_compat.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// The page's file system lives in memory and only this module uses it: random names with a retry on
// a collision are enough.
extern "C" char* mkdtemp(char* pattern) {
    const std::size_t n = std::strlen(pattern);
    if (n < 6 || std::strcmp(pattern + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint8_t r[6];
        if (getentropy(r, sizeof r) != 0) return nullptr;
        for (int i = 0; i < 6; ++i) pattern[n - 6 + i] = kChars[r[i] % (sizeof kChars - 1)];
        if (::mkdir(pattern, 0700) == 0) return pattern;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

// libc++abi for WASI is built without threads and so without the hook that registers the
// destructor of a thread_local object. Without threads the only thread ends with the program, so
// the destructor joins the program's own exit list.
extern "C" int __cxa_atexit(void (*dtor)(void*), void* object, void* dso);
extern "C" int __cxa_thread_atexit(void (*dtor)(void*), void* object, void* dso) {
    return __cxa_atexit(dtor, object, dso);
}
