#include "bench/alloc_counter.h"

#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> driverAllocations{0};
std::atomic<bool> tracing{false}, classifying{false};
thread_local bool inTrace = false;

// Mesa's GL: the dispatch libraries and the driver they load, as the address ranges they are
// mapped at. Looked up once when classifying starts (the context, and so the driver, exists by
// then): asking dladdr for every frame of every allocation scans whole symbol tables, and while
// Mesa compiles a shader, which allocates hundreds of thousands of times, that took minutes.
struct Range {
    uintptr_t begin, end;
};
constexpr int kMaxRanges = 64;
Range driverRanges[kMaxRanges];
std::atomic<int> driverRangeCount{0};

bool isDriverLibrary(const char* file) {
    return file && (std::strstr(file, "/dri/") || std::strstr(file, "libGLES") ||
                    std::strstr(file, "libEGL") || std::strstr(file, "libgallium") ||
                    std::strstr(file, "libglapi"));
}

int addDriverRanges(dl_phdr_info* info, size_t, void* count) {
    int& n = *static_cast<int*>(count);
    if (!isDriverLibrary(info->dlpi_name)) return 0;
    for (int i = 0; i < info->dlpi_phnum && n < kMaxRanges; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
        uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        driverRanges[n++] = {begin, begin + segment.p_memsz};
    }
    return 0;
}

void findDriverRanges() {
    int n = 0;
    dl_iterate_phdr(addDriverRanges, &n);
    driverRangeCount.store(n, std::memory_order_release);
}

bool inDriver(void* const* frames, int n) {
    const int ranges = driverRangeCount.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i) {
        auto at = reinterpret_cast<uintptr_t>(frames[i]);
        for (int r = 0; r < ranges; ++r)
            if (at >= driverRanges[r].begin && at < driverRanges[r].end) return true;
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
    if (on) {
        loadUnwinder();
        findDriverRanges();
    }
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
