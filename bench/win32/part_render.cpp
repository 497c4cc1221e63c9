// The measuring saver with parts left out: this renderFrame and renderFrameViews take the place
// of the core's (the linker then leaves the core's frame out), drawing the frame less the part
// named by GYROLITH_BENCH_LEAVE_OUT ("floor", "slabs", "shadow", "instrument"; "none" or unset:
// none). renderFrameViews is the core's, word for word, over this renderFrame.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "atmosphere.h"
#include "camera.h"
#include "clock.h"
#include "frame.h"
#include "gl.h"
#include "instrument_motion.h"
#include "part_frame.h"
#include "random.h"
#include "scene_state.h"

namespace {

FramePart leftOut() {
    FramePart part = FramePart::None;
    if (const char* name = std::getenv("GYROLITH_BENCH_LEAVE_OUT")) {
        if (!framePartNamed(name, part)) {
            std::exit(3); // a misspelt part must not pass for the whole frame
        }
    }
    return part;
}

} // namespace

void renderFrame() {
    static const FramePart left = leftOut();
    renderFrameWithout(left);
}

void renderFrameViews(const FrameView* views, int count, bool clearGaps) {
    if (clearGaps) {
        GLfloat background[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(background[0], background[1], background[2], background[3]);
    }
    holdClock(true);
    const SceneState values = scene;
    const GimbalFollower yaw = yawFollower;
    const GimbalFollower pitch = pitchFollower;
    const bool phaseStarted = animPhaseStarted;
    const std::uint32_t random = randomState();
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < count; ++i) {
        const FrameView& view = views[i];
        if (i > 0) {
            scene = values;
            yawFollower = yaw;
            pitchFollower = pitch;
            animPhaseStarted = phaseStarted;
            seedRandom(random);
        }
        glViewport(view.x, view.y, view.width, view.height);
        glScissor(view.x, view.y, view.width, view.height);
        std::copy(view.perspective, view.perspective + 16, setupPerspective);
        renderFrame();
    }
    glDisable(GL_SCISSOR_TEST);
    holdClock(false);
}
