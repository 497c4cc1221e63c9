// Many frames with input and odd clocks between them: the frame must stay sound throughout.
// GYROLITH_SOAK_FRAMES sets the length (the benchmark run uses a long one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "atmosphere.h"
#include "camera.h"
#include "fake_clock.h"
#include "frame.h"
#include "gl.h"
#include "gl_context.h"
#include "instrument_motion.h"
#include "random.h"
#include "scene_state.h"

namespace {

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
    const double values[] = {scene.cameraYaw,  scene.cameraPitch, scene.zoom,
                             scene.pitchAccum, scene.yawVelocity, scene.pitchVelocity,
                             scene.animPhase,  yawFollower.angle, pitchFollower.angle,
                             scene.spinAngle,  scene.clockHour,   scene.clockMinute,
                             scene.clockSecond};
    for (double v : values) {
        ASSERT_TRUE(std::isfinite(v));
    }
    ASSERT_GE(scene.zoom, -150.0f);
    ASSERT_LE(scene.zoom, 0.0f);
    ASSERT_GE(scene.clockHour, 0.0f);
    ASSERT_LE(scene.clockHour, 11.0f);
}

TEST(Soak, FramesWithRandomInputStaySound) {
    ensureGlContext();
    std::mt19937 input(2026);
    for (int detail : {0, 1, 2, 7}) {
        SCOPED_TRACE(detail);
        scene = SceneState{};
        scene.detailLevel = detail;
        scene.useLargeTextures = detail == 2;
        yawFollower = GimbalFollower{};
        pitchFollower = GimbalFollower{};
        animPhaseStarted = false;
        seedRandom(input());
        setupView(glContextWidth(), glContextHeight());
        const int frames = soakFrames() / 4;
        for (int frame = 0; frame < frames; ++frame) {
            switch (input() % 8) {
            case 0:
                onLeftDrag(static_cast<int>(input() % 4001) - 2000,
                           static_cast<int>(input() % 4001) - 2000);
                break;
            case 1:
                onRightDrag(static_cast<int>(input() % 801) - 400,
                            static_cast<int>(input() % 801) - 400);
                break;
            case 2:
                toggleDayNight();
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
            renderFrame();
            expectSound(frame);
            if (HasFatalFailure()) {
                return;
            }
        }
        GLuint names[2] = {scene.envTexture, scene.marbleTexture};
        glDeleteTextures(2, names);
    }
}

} // namespace
