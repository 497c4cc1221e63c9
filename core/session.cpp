#include "core/session.h"

#include "core/instrument/solids.h"
#include "core/render/view_setup.h"

void (*framePresentedHook)(SaverRun& run, int steps) = nullptr;
unsigned saverFramePasses = allFramePasses;
bool saverFramesPaced = true;

namespace {

void presentDrawnFrame(SaverRun& run, int steps, void (*swap)(void* surface), void* surface) {
    swap(surface);
    if (framePresentedHook != nullptr) {
        framePresentedHook(run, steps);
    }
}

} // namespace

void startSaverScene(SaverRun& run, int width, int height) {
    forgetSolids(); // a new context has none of the lists
    run.passes = saverFramePasses;
    setupView(run, width, height);
}

void presentSaverFrame(SaverRun& run, int steps, const FrameTime& time, void (*swap)(void* surface),
                       void* surface) {
    advanceSceneSteps(run, steps - 1);
    renderFrame(run, time);
    presentDrawnFrame(run, steps, swap, surface);
}

void presentSaverViews(SaverRun& run, int steps, const FrameTime& time, const FrameView* views,
                       int count, bool clearGaps, void (*swap)(void* surface), void* surface) {
    // Before the views: each then starts from the same moment, as one frame.
    advanceSceneSteps(run, steps - 1);
    renderFrameViews(run, time, views, count, clearGaps);
    presentDrawnFrame(run, steps, swap, surface);
}

bool saverKeyPressed(SaverRun& run, bool isEnter, bool otherKeyCloses) {
    if (isEnter) {
        toggleDayNight(run.scene);
        return false;
    }
    return otherKeyCloses;
}

void saverDrag(SaverRun& run, bool leftHeld, bool rightHeld, int dx, int dy) {
    if (leftHeld) {
        onLeftDrag(run.scene, dx, dy);
    } else if (rightHeld) {
        onRightDrag(run.scene, dx, dy);
    }
}
