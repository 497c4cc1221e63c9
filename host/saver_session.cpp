#include "saver_session.h"

#include "atmosphere.h"
#include "frame.h"
#include "gl.h"

void (*framePresentedHook)() = nullptr;

void startSaverScene(int width, int height) {
    setupView(width, height);
}

void presentSaverFrame(void (*swap)(void* surface), void* surface) {
    renderFrame();
    swap(surface);
    if (framePresentedHook != nullptr) {
        framePresentedHook();
    }
}

void presentSaverViews(const FrameView* views, int count, bool clearGaps,
                       void (*swap)(void* surface), void* surface) {
    renderFrameViews(views, count, clearGaps);
    swap(surface);
    if (framePresentedHook != nullptr) {
        framePresentedHook();
    }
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
