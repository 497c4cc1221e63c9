// The Linux hack's frame-rate corner: drawn over a finished frame, it leaves the next frame
// exactly as it would have been without it.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/common/frame_loop.h"
#include "core/render/camera.h"
#include "platform/fake/fake_clock.h"
#include "hosts/common/fps_overlay.h"
#include "core/render/frame.h"
#include "platform/gl.h"
#include "tests/support/gl_context.h"
#include "core/instrument/instrument_motion.h"
#include "core/scene/random.h"
#include "tests/support/scene_seed.h"
#include "core/session.h"
#include "core/scene/scene_state.h"
#include "core/render/view_setup.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

GLint integer(GLenum what) {
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

std::vector<unsigned char> backBuffer() {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(glContextWidth()) *
                                      static_cast<std::size_t>(glContextHeight()) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, glContextWidth(), glContextHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

// Two frames of a fresh run on one seed and a still clock, the corner drawn after the first
// when `overlay`; the back buffer after the second, and in `afterOverlay` after the corner.
std::vector<unsigned char> secondFrame(bool day, bool overlay,
                                       std::vector<unsigned char>* afterOverlay = nullptr) {
    run = SaverRun{};
    run.animPhaseStarted = false;
    setFakeMilliseconds(5000);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    seedRandom(run.random, seedGivingDay(day));
    setupView(run, glContextWidth(), glContextHeight());

    renderFrame(run, frameTimeNow());
    if (overlay) {
        const GLint projectionDepth = integer(GL_PROJECTION_STACK_DEPTH);
        const GLint modelviewDepth = integer(GL_MODELVIEW_STACK_DEPTH);
        FpsOverlay fps;
        countFpsFrame(fps, 1000000);
        drawFpsOverlay(fps, glContextWidth(), glContextHeight());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), projectionDepth);
        EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth);
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        if (afterOverlay != nullptr) {
            *afterOverlay = backBuffer();
        }
    } else if (afterOverlay != nullptr) {
        *afterOverlay = backBuffer();
    }
    renderFrame(run, frameTimeNow());
    std::vector<unsigned char> pixels = backBuffer();

    endSceneRun(run);
    return pixels;
}

TEST(FpsOverlay, ShowsInTheCornerAndLeavesTheNextFrameExactlyAsWithout) {
    ensureGlContext();
    for (bool day : {true, false}) {
        std::vector<unsigned char> plainFirst;
        std::vector<unsigned char> overlaidFirst;
        const std::vector<unsigned char> plain = secondFrame(day, false, &plainFirst);
        const std::vector<unsigned char> overlaid = secondFrame(day, true, &overlaidFirst);
        EXPECT_NE(plainFirst, overlaidFirst) << "the corner drew nothing, day " << day;
        EXPECT_TRUE(plain == overlaid) << "the corner changed the next frame, day " << day;
    }
}

} // namespace
