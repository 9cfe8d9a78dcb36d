#include "bench/alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> driverAllocations{0};
std::atomic<bool> tracing{false}, classifying{false};
thread_local bool inTrace = false;

// Mesa's GL: the dispatch libraries and the driver they load.
bool inDriver(void* const* frames, int n) {
    for (int i = 0; i < n; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        const char* file = info.dli_fname;
        if (std::strstr(file, "/dri/") || std::strstr(file, "libGLES") ||
            std::strstr(file, "libEGL") || std::strstr(file, "libgallium") ||
            std::strstr(file, "libglapi"))
            return true;
    }
    return false;
}

void counted() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    bool trace = tracing.load(std::memory_order_relaxed);
    bool classify = classifying.load(std::memory_order_relaxed);
    if ((!trace && !classify) || inTrace) return;
    inTrace = true;
    void* frames[64];
    int n = backtrace(frames, 64);
    if (classify && inDriver(frames, n)) driverAllocations.fetch_add(1, std::memory_order_relaxed);
    if (trace) {
        backtrace_symbols_fd(frames + 2, n > 2 ? n - 2 : 0, STDERR_FILENO);
        static const char gap[] = "\n";
        [[maybe_unused]] ssize_t w = write(STDERR_FILENO, gap, 1);
    }
    inTrace = false;
}

// The first backtrace loads the unwinder, which allocates: not while counting.
void loadUnwinder() {
    void* frame[1];
    inTrace = true;
    backtrace(frame, 1);
    inTrace = false;
}
}  // namespace

namespace tdm::bench {

uint64_t allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void traceAllocations(bool on) {
    if (on) loadUnwinder();
    tracing.store(on, std::memory_order_relaxed);
}

void classifyAllocations(bool on) {
    if (on) loadUnwinder();
    classifying.store(on, std::memory_order_relaxed);
}

uint64_t driverAllocationCount() {
    return driverAllocations.load(std::memory_order_relaxed);
}

}  // namespace tdm::bench

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer owns malloc; only C++ allocations can be counted there.
void* operator new(std::size_t size) {
    counted();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#else
// glibc lets a program replace malloc; these count and hand over to glibc's own allocator, so
// every allocation of the process, whoever makes it, goes through here.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t n, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);

void* malloc(size_t size) noexcept {
    counted();
    return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) noexcept {
    counted();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) noexcept {
    counted();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(size_t alignment, size_t size) noexcept {
    counted();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    counted();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    counted();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
