// The OpenGL ES renderer against the software renderer, the reference picture: the busiest
// frame of every scene on the four routes (the frames `tandrimo bench` measures), and frames
// of the X-ray sweep, drawn by both and compared pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/lib/frame_costs.h"
#include "bench/lib/routes.h"
#include "engine/core/director.h"
#include "platform/gles2/gles2_renderer.h"
#include "platform/sdl/screenshot.h"
#include "tests/platform/gles2_fixture.h"

namespace tdm::testing {
namespace {

// The two round colour and blending arithmetic differently (SDL in 8-bit integers, GL in
// floats): a few steps of 255 apart.
constexpr int kTolerance = 4;
// Inside turned and blown-up sprites, on average (see looseRegions).
constexpr double kTurnedMeanTolerance = 24;

sdl::RgbaImage toImage(const EglContext& gl) {
    return {gl.width(), gl.height(), gl.readPixels()};
}

// The pixels of turned sprites and of scaled ones, and 1.5 pixels around them. SDL's software
// path maps a turned texture by its own rules (nearest texel, sampled off the pixel centre,
// edges placed its own way), and places the samples of a stretch a fraction of a texel off
// GL's; no GL filter reproduces either. Those pixels are compared loosely, on average.
// Upright sprites at their own size, most of every frame, are compared to the last pixel.
bool comparedLoosely(const DrawQuad& q, int width, int height) {
    if (!landsUpright(q, width, height)) return true;
    if (q.texture == 0) return false;
    float x[4], y[4];
    cornersOnSurface(q, width, height, x, y);
    float texelsWide = std::abs(q.v[1].u - q.v[0].u), texelsHigh = std::abs(q.v[2].v - q.v[0].v);
    return std::abs(std::abs(x[1] - x[0]) - texelsWide) > 1 ||
           std::abs(std::abs(y[2] - y[0]) - texelsHigh) > 1;
}

std::vector<bool> looseRegions(const DrawList& list, int width, int height) {
    std::vector<bool> mask(static_cast<size_t>(width) * height, false);
    for (const DrawQuad& q : list.quads) {
        if (q.color.a == 0 || !comparedLoosely(q, width, height)) continue;
        float x[4], y[4];
        cornersOnSurface(q, width, height, x, y);
        const int outline[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
        int x0 = width, x1 = -1, y0 = height, y1 = -1;
        for (int i = 0; i < 4; ++i) {
            x0 = std::min(x0, static_cast<int>(x[i]) - 2);
            x1 = std::max(x1, static_cast<int>(x[i]) + 2);
            y0 = std::min(y0, static_cast<int>(y[i]) - 2);
            y1 = std::max(y1, static_cast<int>(y[i]) + 2);
        }
        for (int py = std::max(0, y0); py <= std::min(height - 1, y1); ++py)
            for (int px = std::max(0, x0); px <= std::min(width - 1, x1); ++px) {
                float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
                int sides = 0;
                float nearest = 1e9f;
                for (const auto& edge : outline) {
                    float ax = x[edge[0]], ay = y[edge[0]], bx = x[edge[1]], by = y[edge[1]];
                    float dx = bx - ax, dy = by - ay;
                    float length2 = std::max(dx * dx + dy * dy, 1e-6f);
                    sides += (dx * (cy - ay) - dy * (cx - ax)) >= 0 ? 1 : -1;
                    float t = std::clamp(((cx - ax) * dx + (cy - ay) * dy) / length2, 0.0f, 1.0f);
                    float ex = ax + t * dx - cx, ey = ay + t * dy - cy;
                    nearest = std::min(nearest, ex * ex + ey * ey);
                }
                if (std::abs(sides) == 4 || nearest <= 1.5f * 1.5f)
                    mask[static_cast<size_t>(py) * width + px] = true;
            }
    }
    return mask;
}

struct Comparison {
    int largest = 0;        // channel difference, outside the loose regions
    size_t over = 0;        // pixels over the tolerance there
    size_t turned = 0;      // pixels in loose regions
    double turnedMean = 0;  // their mean channel difference
    std::string firstOver;
};

Comparison compare(const sdl::RgbaImage& a, const sdl::RgbaImage& b,
                   const std::vector<bool>& turned) {
    Comparison c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            Color4B p = a.at(x, y), q = b.at(x, y);
            int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            if (turned[static_cast<size_t>(y) * a.width + x]) {
                ++c.turned;
                c.turnedMean += d;
                continue;
            }
            c.largest = std::max(c.largest, d);
            if (d > kTolerance && c.over++ == 0)
                c.firstOver = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    if (c.turned > 0) c.turnedMean /= static_cast<double>(c.turned);
    return c;
}

void dump(const std::string& name, const sdl::RgbaImage& reference, const sdl::RgbaImage& gles2) {
    const char* folder = std::getenv("TANDRIMO_PARITY_DUMP");
    if (!folder) return;
    sdl::writePng(reference, std::filesystem::path(folder) / (name + "-software.png"));
    sdl::writePng(gles2, std::filesystem::path(folder) / (name + "-gles2.png"));
}

// The clipped quads alone, solid white on black: both renderers must cut them at the very
// same pixels, so the two pictures are identical.
DrawList clippedOnly(const DrawList& list) {
    DrawList only;
    only.clips = list.clips;
    for (DrawQuad q : list.quads)
        if (q.clip != 0 && q.color.a != 0) {
            q.texture = 0;
            q.color = {255, 255, 255, 255};
            q.blend = BlendMode::Alpha;
            only.quads.push_back(q);
        }
    return only;
}

TEST(Gles2Parity, BusiestFrameOfEverySceneAndTheXraySweepLookAsTheSoftwareRendererDraws) {
    EglContext gl(640, 960);
    requireContext(gl);
    const std::filesystem::path assets = TANDRIMO_DEFAULT_ASSETS;
    bench::Survey survey = bench::surveyBusiestMoments(assets);
    ASSERT_TRUE(survey.problems.empty()) << survey.problems.front();
    ASSERT_FALSE(survey.moments.empty());

    sdl::SoftwareCanvas canvas;
    ASSERT_TRUE(canvas.ok()) << canvas.error();
    gles2::Gles2Renderer renderer(gl.width(), gl.height());
    size_t compared = 0, clipsCompared = 0;
    int largest = 0;
    double worstTurned = 0;
    auto drawBoth = [&](const DrawList& list, sdl::RgbaImage& reference, sdl::RgbaImage& gles2) {
        canvas.render(list);
        renderer.render(list);
        reference = canvas.image();
        gles2 = toImage(gl);
    };
    for (int patient = 1; patient <= bench::kPatients; ++patient) {
        std::map<uint64_t, std::string> wanted;
        for (const bench::BusyMoment& m : survey.moments)
            if (m.patient == patient) wanted[m.frame] = m.scene;
        headless::Driver d({.assets = assets});
        bench::FrameWatch watch([&](const DrawList& list) {
            uint64_t at = Director::instance().frameCount();
            auto busiest = wanted.find(at);
            // Every few seconds while the check-up's X-ray layer cuts its window.
            bool clipped = list.clips.size() > 1 && at % 150 == 0;
            if (busiest == wanted.end() && !clipped) return;
            std::string name = busiest != wanted.end() ? busiest->second
                                                       : "patient" + std::to_string(patient) +
                                                             "-frame" + std::to_string(at);
            SCOPED_TRACE(name);
            sdl::RgbaImage reference, gles2;
            drawBoth(list, reference, gles2);
            dump(name, reference, gles2);
            Comparison c = compare(reference, gles2, looseRegions(list, gl.width(), gl.height()));
            EXPECT_EQ(c.over, 0u) << "largest difference " << c.largest << ", first at "
                                  << c.firstOver;
            EXPECT_LT(c.turnedMean, kTurnedMeanTolerance);
            largest = std::max(largest, c.largest);
            worstTurned = std::max(worstTurned, c.turnedMean);
            ++compared;
            if (list.clips.size() > 1) {
                DrawList only = clippedOnly(list);
                drawBoth(only, reference, gles2);
                dump(name + "-clip", reference, gles2);
                sdl::ImageDifference exact = sdl::compareImages(reference, gles2, 0);
                EXPECT_EQ(exact.pixelsOver, 0u) << "the clip cuts elsewhere";
                ++clipsCompared;
            }
        });
        std::string problem = bench::playRoute(d, patient, &watch);
        ASSERT_TRUE(problem.empty()) << problem;
    }
    EXPECT_GE(compared, survey.moments.size());
    EXPECT_GT(clipsCompared, 0u) << "no frame of the X-ray window was compared";
    std::printf(
        "compared %zu frames (%zu with clips): largest difference %d of 255 outside, mean %.2f "
        "inside loose regions at worst\n",
        compared, clipsCompared, largest, worstTurned);
}

}  // namespace
}  // namespace tdm::testing
