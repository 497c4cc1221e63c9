#include "saver_session.h"

#include "atmosphere.h"
#include "frame.h"

void (*framePresentedHook)() = nullptr;

namespace {

void presentDrawnFrame(void (*swap)(void* surface), void* surface) {
    swap(surface);
    if (framePresentedHook != nullptr) {
        framePresentedHook();
    }
}

} // namespace

void startSaverScene(int width, int height) {
    setupView(width, height);
}

void presentSaverFrame(void (*swap)(void* surface), void* surface) {
    renderFrame();
    presentDrawnFrame(swap, surface);
}

void presentSaverViews(const FrameView* views, int count, bool clearGaps,
                       void (*swap)(void* surface), void* surface) {
    renderFrameViews(views, count, clearGaps);
    presentDrawnFrame(swap, surface);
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
