// What the test binary asks of the address sanitizer by default (ASAN_OPTIONS still has the
// last word). Nothing here in a build without it.
//
// The GL tests load Mesa's driver and LLVM, which keep thread-local data in blocks made as the
// program runs. The sanitizer notes each such block by watching __tls_get_addr, and the one this
// toolchain ships sometimes notes a range that is not memory at all (seen: 0x70b3 to
// 0x18000081b5, when the parity test was started by ctest), and its leak checker then crashed
// reading it at exit ("Tracer caught signal 11"). Not watching keeps the check working: those
// blocks belong to the driver, and the test's own allocations are found through everything else.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
