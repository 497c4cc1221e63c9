/*
 * Passes a host's set-up, frames, keys and drags on to the shared scene code. A frame moves the
 * scene, renders it, swaps the surface and then reports its step count to the hook, if one is set.
 * Both kinds of frame share that ending, so the hook runs after the swap for either.
 */
#include "saver_session.h"

#include "atmosphere.h"
#include "frame.h"

void (*framePresentedHook)(int steps) = nullptr;
bool saverFramesPaced = true;

namespace {

void presentDrawnFrame(int steps, void (*swap)(void* surface), void* surface) {
    swap(surface);
    if (framePresentedHook != nullptr) {
        framePresentedHook(steps);
    }
}

} // namespace

void startSaverScene(int width, int height) {
    setupView(width, height);
}

void presentSaverFrame(int steps, void (*swap)(void* surface), void* surface) {
    // Rendering takes the last step itself: with steps at 3 this moves the scene by 2, and with 1
    // by nothing.
    advanceSceneSteps(steps - 1);
    renderFrame();
    presentDrawnFrame(steps, swap, surface);
}

void presentSaverViews(int steps, const FrameView* views, int count, bool clearGaps,
                       void (*swap)(void* surface), void* surface) {
    // Before the views: each then starts from the same moment, as one frame.
    advanceSceneSteps(steps - 1);
    renderFrameViews(views, count, clearGaps);
    presentDrawnFrame(steps, swap, surface);
}

bool saverKeyPressed(bool isEnter, bool otherKeyCloses) {
    if (isEnter) {
        toggleDayNight();
        return false;
    }
    return otherKeyCloses;
}

void saverDrag(bool leftHeld, bool rightHeld, int dx, int dy) {
    if (leftHeld) {
        onLeftDrag(dx, dy);
    } else if (rightHeld) {
        onRightDrag(dx, dy);
    }
}
