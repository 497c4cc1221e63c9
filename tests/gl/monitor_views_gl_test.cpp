// A frame over several monitors: each view shows exactly what a screen of its size shows at
// the same moment, the rest of the window is black, and the scene moves on by one frame. And
// steps of the scene without drawing, which the hosts' pace takes, move it as frames do.
#include <gtest/gtest.h>

#include <cstdint>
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
#include "tests/support/scene_seed.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

struct Area {
    int x, y, width, height;
};

std::vector<unsigned char> readArea(const Area& a) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(a.width) * a.height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(a.x, a.y, a.width, a.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    }
    return count;
}

// What a frame moved on, compared field by field.
struct Moved {
    float cameraYaw, cameraPitch, pitchAccum, yawVelocity, pitchVelocity;
    double animPhase;
    float spinAngle, clockSecond, yawAngle, pitchAngle;
    bool yawSeeking, pitchSeeking;
};

Moved moved() {
    return Moved{run.scene.cameraYaw,     run.scene.cameraPitch,   run.scene.pitchAccum,
                 run.scene.yawVelocity,   run.scene.pitchVelocity, run.scene.animPhase,
                 run.scene.spinAngle,     run.scene.clockSecond,   run.yawFollower.angle,
                 run.pitchFollower.angle, run.yawFollower.seeking, run.pitchFollower.seeking};
}

void expectSame(const Moved& a, const Moved& b) {
    EXPECT_EQ(a.cameraYaw, b.cameraYaw);
    EXPECT_EQ(a.cameraPitch, b.cameraPitch);
    EXPECT_EQ(a.pitchAccum, b.pitchAccum);
    EXPECT_EQ(a.yawVelocity, b.yawVelocity);
    EXPECT_EQ(a.pitchVelocity, b.pitchVelocity);
    EXPECT_EQ(a.animPhase, b.animPhase);
    EXPECT_EQ(a.spinAngle, b.spinAngle);
    EXPECT_EQ(a.clockSecond, b.clockSecond);
    EXPECT_EQ(a.yawAngle, b.yawAngle);
    EXPECT_EQ(a.pitchAngle, b.pitchAngle);
    EXPECT_EQ(a.yawSeeking, b.yawSeeking);
    EXPECT_EQ(a.pitchSeeking, b.pitchSeeking);
}

class MonitorViews : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        setFakeLocalTime(true, LocalTime{10, 8, 30});
    }

    void TearDown() override {
        setFakeStepPerRead(0);
        freeRun();
    }

    // A fresh run of one seed on a screen of the given size, a drag under way so that the
    // impulses and the followers have something to do.
    void startRun(bool day, int width, int height) {
        freeRun();
        run = SaverRun{};
        run.animPhaseStarted = false;
        setFakeMilliseconds(123456);
        seedRandom(run.random, seedGivingDay(day));
        setupView(run, width, height);
        ASSERT_EQ(run.scene.dayMode, day);
        onLeftDrag(run.scene, 40, 25);
    }

    void freeRun() {
        glDeleteTextures(1, &run.scene.envTexture);
        glDeleteTextures(1, &run.scene.marbleTexture);
        run.scene.envTexture = run.scene.marbleTexture = 0;
        glMatrixMode(GL_PROJECTION);
        GLint depth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
        for (; depth > 1; --depth) {
            glPopMatrix();
        }
        glMatrixMode(GL_MODELVIEW);
    }

    static FrameView viewOf(const Area& a) {
        FrameView view{a.x, a.y, a.width, a.height, {}};
        perspectiveFor(static_cast<float>(a.width) / static_cast<float>(a.height),
                       view.perspective);
        return view;
    }
};

TEST_F(MonitorViews, EachViewShowsTheSameMomentAsAScreenOfItsSize) {
    // A tall monitor on the left and a smaller one top-aligned beside it, leaving a strip
    // below the smaller one that lies on no monitor.
    const Area left{0, 0, 200, 240};
    const Area right{200, 60, 120, 180};
    const Area strip{200, 0, 120, 60};
    ASSERT_EQ(glContextWidth(), 320);
    ASSERT_EQ(glContextHeight(), 240);

    for (const bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "night");
        // Every reading of the counter moves it on, as the real one does between two views;
        // the views must still agree on the moment.
        startRun(day, 320, 240);
        setFakeStepPerRead(7);
        const FrameView views[] = {viewOf(left), viewOf(right)};
        for (int frame = 0; frame < 2; ++frame) {
            setFakeMilliseconds(123456 + 1000 * frame);
            renderFrameViews(run, frameTimeNow(), views, 2, true);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        const Moved afterViews = moved();
        const std::vector<unsigned char> leftShown = readArea(left);
        const std::vector<unsigned char> rightShown = readArea(right);
        const std::vector<unsigned char> stripShown = readArea(strip);

        setFakeStepPerRead(0);
        for (const Area& screen : {left, right}) {
            SCOPED_TRACE(screen.width);
            startRun(day, screen.width, screen.height);
            for (int frame = 0; frame < 2; ++frame) {
                setFakeMilliseconds(123456 + 1000 * frame);
                renderFrame(run, frameTimeNow());
            }
            expectSame(moved(), afterViews);
            const std::vector<unsigned char> alone =
                readArea(Area{0, 0, screen.width, screen.height});
            // At the window's origin the pixels are the same; elsewhere the viewport's offset
            // rounds a few edge samples the other way.
            const int allowed = screen.x == 0 ? 0 : screen.width * screen.height / 1000;
            EXPECT_LE(differingPixels(alone, screen.x == 0 ? leftShown : rightShown), allowed);
        }

        int notBlack = 0;
        for (std::size_t i = 0; i < stripShown.size(); i += 4) {
            notBlack += stripShown[i] != 0 || stripShown[i + 1] != 0 || stripShown[i + 2] != 0;
        }
        EXPECT_EQ(notBlack, 0) << "the strip on no monitor is black";
    }
}

// A frame of one view over the whole window is the plain frame, pixel for pixel.
TEST_F(MonitorViews, OneViewOverTheWindowIsThePlainFrame) {
    const Area whole{0, 0, 320, 240};
    startRun(true, 320, 240);
    const FrameView views[] = {viewOf(whole)};
    renderFrameViews(run, frameTimeNow(), views, 1, false);
    const Moved afterView = moved();
    const std::vector<unsigned char> viewShown = readArea(whole);

    startRun(true, 320, 240);
    renderFrame(run, frameTimeNow());
    expectSame(moved(), afterView);
    EXPECT_EQ(differingPixels(readArea(whole), viewShown), 0);
}

// Where frames are slow the hosts take several steps a frame: the steps without drawing and
// the frame after them show exactly what as many frames do, pixel for pixel.
using SceneSteps = MonitorViews;

TEST_F(SceneSteps, StepsWithoutDrawingMoveTheSceneExactlyAsFramesDo) {
    const Area whole{0, 0, 320, 240};
    for (const bool day : {true, false}) {
        for (const int steps : {2, 3, 7}) {
            SCOPED_TRACE(std::string(day ? "day, " : "night, ") + std::to_string(steps));
            startRun(day, 320, 240);
            for (int frame = 0; frame < 1 + steps; ++frame) {
                renderFrame(run, frameTimeNow());
            }
            const Moved byFrames = moved();
            const std::vector<unsigned char> framesShown = readArea(whole);

            // The first frame draws the starting phase, as it does in a host.
            startRun(day, 320, 240);
            renderFrame(run, frameTimeNow());
            advanceSceneSteps(run, steps - 1);
            renderFrame(run, frameTimeNow());
            expectSame(moved(), byFrames);
            EXPECT_EQ(differingPixels(readArea(whole), framesShown), 0);
        }
    }
    // No steps at all move nothing.
    startRun(true, 320, 240);
    renderFrame(run, frameTimeNow());
    const Moved before = moved();
    advanceSceneSteps(run, 0);
    expectSame(moved(), before);
}

} // namespace
