// Small helpers the measurements share: a clock and the median of a set of samples.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace tdm::bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The middle sample (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> samples) {
    if (samples.empty()) return 0;
    auto mid = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), mid, samples.end());
    if (samples.size() % 2 == 1) return *mid;
    double upper = *mid;
    double lower = *std::max_element(samples.begin(), mid);
    return (lower + upper) / 2;
}

}  // namespace tdm::bench
