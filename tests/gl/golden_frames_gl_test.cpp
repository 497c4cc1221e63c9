// Whole frames against fingerprints recorded from the immediate-mode drawing, every detail,
// day and night, at three points of a run: any change to how the frame is drawn must leave
// every pixel as it was. The fingerprints hold for the Mesa llvmpipe of Debian 12.
// To record them anew: GYROLITH_RECORD_GOLDEN=1 ./build/native/gl_tests
//   --gtest_filter='GoldenFrames.*' prints the table below.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/common/frame_loop.h"
#include "core/render/view_setup.h"
#include "core/render/camera.h"
#include "platform/fake/fake_clock.h"
#include "core/render/frame.h"
#include "platform/gl.h"
#include "tests/support/gl_context.h"
#include "core/instrument/instrument_motion.h"
#include "core/scene/random.h"
#include "tests/support/scene_seed.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

struct Golden {
    int detail;
    bool day;
    int frame; // 1 is the first frame of the run
    std::uint64_t fingerprint;
};

// clang-format off
const Golden goldens[] = {
    {0, true, 1, 0x36ab54b788688fe1ull},
    {0, true, 2, 0xe8d393bfbea26c81ull},
    {0, true, 40, 0xf929527e86aa34edull},
    {0, false, 1, 0xdbf29afa477ada77ull},
    {0, false, 2, 0xb6e69c8e56bf5ca7ull},
    {0, false, 40, 0x5d5b3fa1c2c72f45ull},
    {1, true, 1, 0x8402af3ca226e186ull},
    {1, true, 2, 0x93cc740988925a12ull},
    {1, true, 40, 0xc4b228fc35e65abcull},
    {1, false, 1, 0x28f60da4a7d916d3ull},
    {1, false, 2, 0xce3a9b30212605e0ull},
    {1, false, 40, 0x7097bb23baf6d4c8ull},
    {2, true, 1, 0xda9df19f48482eceull},
    {2, true, 2, 0x61acf6afb08bdd7eull},
    {2, true, 40, 0x04cb1982159cfa94ull},
    {2, false, 1, 0x970ba90aed8a6082ull},
    {2, false, 2, 0x0e60cd3d4bc7007eull},
    {2, false, 40, 0x47ae39cf41f922f6ull},
};
// clang-format on

// FNV-1a over the RGBA bytes, bottom row first.
std::uint64_t fingerprint(const std::vector<unsigned char>& pixels) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char byte : pixels) {
        h = (h ^ byte) * 0x100000001b3ull;
    }
    return h;
}

std::vector<unsigned char> backBuffer(int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Keeps a mismatching frame for a look (PPM, top row first).
std::string keepFrame(const Golden& g, const std::vector<unsigned char>& rgba, int w, int h) {
    const char* dir = std::getenv("TMPDIR");
    const std::string path = std::string(dir != nullptr ? dir : "/tmp") + "/golden_d" +
                             std::to_string(g.detail) + (g.day ? "_day_f" : "_night_f") +
                             std::to_string(g.frame) + ".ppm";
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fprintf(file, "P6\n%d %d\n255\n", w, h);
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x) {
                std::fwrite(&rgba[(static_cast<std::size_t>(y) * w + x) * 4], 1, 3, file);
            }
        }
        std::fclose(file);
    }
    return path;
}

class GoldenFrames : public ::testing::Test {
  protected:
    void SetUp() override { ensureGlContext(); }

    void TearDown() override { endSceneRun(run); }
};

// A run as the saver starts it, on a fixed seed, clock and local time: the camera follows
// its own path, the slab turns and the beads spin from frame to frame.
TEST_F(GoldenFrames, EveryDetailDayAndNightDrawsTheRecordedPixels) {
    const bool record = std::getenv("GYROLITH_RECORD_GOLDEN") != nullptr;
    const int w = glContextWidth(), h = glContextHeight();
    for (int detail = 0; detail <= 2; ++detail) {
        for (bool day : {true, false}) {
            run = SaverRun{};
            run.scene.detailLevel = detail;
            run.scene.useLargeTextures = true;
            setFakeLocalTime(true, LocalTime{10, 8, 30});
            std::uint32_t ms = 123457;
            setFakeMilliseconds(ms);
            seedRandom(run.random, seedGivingDay(day));
            run.animPhaseStarted = false;
            setupView(run, w, h);
            ASSERT_EQ(run.scene.dayMode, day);

            for (int frame = 1; frame <= 40; ++frame) {
                renderFrame(run, frameTimeNow());
                setFakeMilliseconds(ms += 17);
                for (const Golden& g : goldens) {
                    if (g.detail != detail || g.day != day || g.frame != frame) {
                        continue;
                    }
                    const std::vector<unsigned char> pixels = backBuffer(w, h);
                    const std::uint64_t actual = fingerprint(pixels);
                    if (record) {
                        std::printf("    {%d, %s, %d, 0x%016llxull},\n", detail,
                                    day ? "true" : "false", frame,
                                    static_cast<unsigned long long>(actual));
                        continue;
                    }
                    EXPECT_EQ(actual, g.fingerprint)
                        << "detail " << detail << (day ? " day" : " night") << " frame " << frame
                        << " differs; kept as " << keepFrame(g, pixels, w, h);
                }
            }
            glDeleteTextures(1, &run.scene.envTexture);
            glDeleteTextures(1, &run.scene.marbleTexture);
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Frames between the steps, as a display of 75 Hz draws them, meet the frames of a run that
// draws every step: a frame that falls on a step has every pixel of that step's frame, the
// frame at the start of the way between two steps every pixel of the earlier one, and a frame
// on the way differs from both.
TEST_F(GoldenFrames, FramesBetweenStepsMeetTheStepsFramesExactly) {
    const int w = glContextWidth(), h = glContextHeight();
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    setFakeMilliseconds(123457);
    const FrameTime time = frameTimeNow(); // one moment for all: only the steps differ
    const auto started = [&](SaverRun& r) {
        r = SaverRun{};
        r.scene.useLargeTextures = true;
        seedRandom(r.random, seedGivingDay(false));
        setupView(r, w, h);
    };
    // Every step drawn, as frame by frame.
    std::vector<std::vector<unsigned char>> stepFrames;
    started(run);
    for (int step = 1; step <= 6; ++step) {
        renderFrame(run, time);
        stepFrames.push_back(backBuffer(w, h));
    }
    endSceneRun(run);

    started(run);
    const FrameViews plain;
    drawSaverFrame(run, 1, time, plain);
    EXPECT_EQ(backBuffer(w, h), stepFrames[0]) << "the first frame";
    // Four frames between steps, the fifth on step 5, then the way to step 6.
    const double places[] = {0.8, 0.6, 0.4, 0.2, 1.0, 0.8};
    const int steps[] = {1, 1, 1, 1, 0, 1};
    int taken = 1;
    for (int i = 0; i < 6; ++i) {
        taken += steps[i];
        drawSaverFrame(run, steps[i], time, plain, places[i]);
        const std::vector<unsigned char> drawn = backBuffer(w, h);
        if (places[i] == 1.0) {
            EXPECT_EQ(drawn, stepFrames[taken - 1]) << "on step " << taken;
        } else {
            EXPECT_NE(drawn, stepFrames[taken - 1])
                << "between steps " << taken - 1 << " and " << taken;
            EXPECT_NE(drawn, stepFrames[taken - 2])
                << "between steps " << taken - 1 << " and " << taken;
        }
    }
    // At the start of the way from step 5 to step 6: step 5's frame.
    drawSaverFrame(run, 0, time, plain, 0.0);
    EXPECT_EQ(backBuffer(w, h), stepFrames[4]);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
