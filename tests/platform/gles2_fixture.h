// What the OpenGL ES tests share: an off-screen context on Mesa's software GL, which CI must
// have (a missing one fails there rather than skipping the renderer's tests unseen).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "tests/support/egl_context.h"

namespace tdm::testing {

inline bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string_view(ci) != "false" && std::string_view(ci) != "0";
}

#define requireContext(gl)                                                                  \
    do {                                                                                    \
        if (!(gl).ok()) {                                                                   \
            if (::tdm::testing::inCi()) FAIL() << "no OpenGL ES context: " << (gl).error(); \
            GTEST_SKIP() << "no OpenGL ES context (" << (gl).error()                        \
                         << "); install libegl-mesa0 libgl1-mesa-dri";                      \
        }                                                                                   \
    } while (0)

}  // namespace tdm::testing
