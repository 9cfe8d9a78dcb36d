// A thousand scene replacements through the game's own routes: every replaced scene must be
// released with everything in it, so memory stays flat from the first round trip to the last. In
// the sanitizer build LeakSanitizer then checks that nothing was lost at all.
#include <gtest/gtest.h>

#include <cstdio>

#include "automation/monkey.h"
#include "tests/monkey/grand_tour.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace tdm;
using namespace tdm::headless;
using tdm::testing::Hop;

namespace {

// Bytes the program has allocated and not freed. Under the address sanitizer freed blocks wait in
// its quarantine, so the resident size grows there whatever the game does; this does not.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

double megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

TEST(SceneChurn, AThousandReplacementsKeepMemoryFlat) {
    Driver d({.assets = TANDRIMO_DEFAULT_ASSETS});
    d.bootGame();
    d.step();
    ASSERT_TRUE(tdm::testing::hop(d, {"Selection", tandrimo::routes::mainToSelection}));
    const std::vector<Hop> tour = tdm::testing::grandTour();

    constexpr int kReplacements = 1000;
    int replaced = 1;
    std::size_t firstRss = 0, firstHeap = 0;
    for (std::size_t i = 0; replaced < kReplacements; ++i, ++replaced) {
        const Hop& h = tour[i % tour.size()];
        ASSERT_TRUE(tdm::testing::hop(d, h))
            << "hop " << replaced << " to " << h.to << " reached " << d.sceneName();
        // The driver keeps every event for the test to read: not the game's memory.
        d.events().clear();
        // After one whole round trip every cache (images, sheets, fonts) holds what it will.
        if (i + 1 == tour.size()) {
            firstRss = residentBytes();
            firstHeap = heapInUse();
        }
    }
    const std::size_t lastRss = residentBytes(), lastHeap = heapInUse();
    std::printf(
        "after %zu replacements: resident %.1f MB, heap %.1f KB; after %d: resident %.1f "
        "MB, heap %.1f KB\n",
        tour.size() + 1, megabytes(firstRss), static_cast<double>(firstHeap) / 1024, kReplacements,
        megabytes(lastRss), static_cast<double>(lastHeap) / 1024);
    RecordProperty("first_rss_bytes", std::to_string(firstRss));
    RecordProperty("last_rss_bytes", std::to_string(lastRss));

    // A leaked scene is tens of kilobytes at least; 970 of them would be tens of megabytes.
    EXPECT_LT(lastHeap, firstHeap + 512 * 1024);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(lastRss, firstRss + 4 * 1024 * 1024);
#else
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (see above)";
#endif
}

}  // namespace
