// Many frames with input and odd clocks between them: the frame must stay sound throughout.
// GYROLITH_SOAK_FRAMES sets the length (the benchmark run uses a long one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "hosts/common/frame_loop.h"
#include "core/render/view_setup.h"
#include "core/render/camera.h"
#include "platform/fake/fake_clock.h"
#include "core/render/frame.h"
#include "platform/gl.h"
#include "tests/support/gl_context.h"
#include "core/instrument/instrument_motion.h"
#include "core/scene/random.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

int soakFrames() {
    const char* text = std::getenv("GYROLITH_SOAK_FRAMES");
    const int frames = text != nullptr ? std::atoi(text) : 0;
    return frames > 0 ? frames : 1500;
}

void expectSound(int frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint projection = 0, modelview = 0, mode = 0;
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    ASSERT_EQ(projection, 2);
    ASSERT_EQ(modelview, 1);
    ASSERT_EQ(mode, GL_MODELVIEW);
    const double values[] = {run.scene.cameraYaw,  run.scene.cameraPitch, run.scene.zoom,
                             run.scene.pitchAccum, run.scene.yawVelocity, run.scene.pitchVelocity,
                             run.scene.animPhase,  run.yawFollower.angle, run.pitchFollower.angle,
                             run.scene.spinAngle,  run.scene.clockHour,   run.scene.clockMinute,
                             run.scene.clockSecond};
    for (double v : values) {
        ASSERT_TRUE(std::isfinite(v));
    }
    ASSERT_GE(run.scene.zoom, -150.0f);
    ASSERT_LE(run.scene.zoom, 0.0f);
    ASSERT_GE(run.scene.clockHour, 0.0f);
    ASSERT_LE(run.scene.clockHour, 11.0f);
}

TEST(Soak, FramesWithRandomInputStaySound) {
    ensureGlContext();
    std::mt19937 input(2026);
    for (int detail : {0, 1, 2, 7}) {
        SCOPED_TRACE(detail);
        run = SaverRun{};
        run.scene.detailLevel = detail;
        run.scene.useLargeTextures = detail == 2;
        run.yawFollower = GimbalFollower{};
        run.pitchFollower = GimbalFollower{};
        run.animPhaseStarted = false;
        seedRandom(run.random, input());
        setupView(run, glContextWidth(), glContextHeight());
        const int frames = soakFrames() / 4;
        for (int frame = 0; frame < frames; ++frame) {
            switch (input() % 8) {
            case 0:
                onLeftDrag(run.scene, static_cast<int>(input() % 4001) - 2000,
                           static_cast<int>(input() % 4001) - 2000);
                break;
            case 1:
                onRightDrag(run.scene, static_cast<int>(input() % 801) - 400,
                            static_cast<int>(input() % 801) - 400);
                break;
            case 2:
                toggleDayNight(run.scene);
                break;
            case 3:
                setFakeMilliseconds(0xFFFFFFFFu - input() % 5);
                break;
            case 4:
                setFakeLocalTime(input() % 4 != 0, LocalTime{static_cast<int>(input() % 24),
                                                             static_cast<int>(input() % 60),
                                                             static_cast<int>(input() % 61)});
                break;
            default:
                setFakeMilliseconds(static_cast<std::uint32_t>(input()));
                break;
            }
            renderFrame(run, frameTimeNow());
            expectSound(frame);
            if (HasFatalFailure()) {
                return;
            }
        }
        GLuint names[2] = {run.scene.envTexture, run.scene.marbleTexture};
        glDeleteTextures(2, names);
    }
}

} // namespace
