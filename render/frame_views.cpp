// A frame over several views of one window: one moment of the scene in each, the scene moving
// on once.
#include <algorithm>
#include <cstdint>

#include "atmosphere.h"
#include "camera.h"
#include "clock.h"
#include "frame.h"
#include "gl.h"
#include "instrument_motion.h"
#include "random.h"
#include "scene_state.h"

namespace {

// Everything a frame moves on: the scene values, the followers that each instrument draw
// steps, the first frame's flag and the generator that draws its starting phase.
struct FrameState {
    SceneState values;
    GimbalFollower yaw;
    GimbalFollower pitch;
    bool phaseStarted;
    std::uint32_t random;
};

FrameState currentFrameState() {
    return FrameState{scene, yawFollower, pitchFollower, animPhaseStarted, randomState()};
}

void restoreFrameState(const FrameState& state) {
    scene = state.values;
    yawFollower = state.yaw;
    pitchFollower = state.pitch;
    animPhaseStarted = state.phaseStarted;
    seedRandom(state.random);
}

} // namespace

void renderFrameViews(const FrameView* views, int count, bool clearGaps) {
    if (clearGaps) {
        GLfloat background[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(background[0], background[1], background[2], background[3]);
    }
    // Every view starts from the same scene values and the same clock, so each shows the
    // same moment and the scene moves on once per frame, not once per monitor.
    holdClock(true);
    const FrameState start = currentFrameState();
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < count; ++i) {
        const FrameView& view = views[i];
        if (i > 0) {
            restoreFrameState(start);
        }
        glViewport(view.x, view.y, view.width, view.height);
        glScissor(view.x, view.y, view.width, view.height);
        std::copy(view.perspective, view.perspective + 16, setupPerspective);
        renderFrame();
    }
    glDisable(GL_SCISSOR_TEST);
    holdClock(false);
}
