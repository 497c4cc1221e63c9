#include "saver_session.h"

#include "atmosphere.h"
#include "frame.h"
#include "gl.h"

void (*framePresentedHook)() = nullptr;

void startSaverScene(int width, int height) {
    // The instrument's solids refuse to draw before GLUT is initialised. GLUT gets a name of its
    // own and never the host's arguments, which it would take as its own options.
    static bool glutReady = false;
    if (!glutReady) {
        int argc = 1;
        char name[] = "gyrolith";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutReady = true;
    }
    setupView(width, height);
}

void presentSaverFrame(void (*swap)(void* surface), void* surface) {
    renderFrame();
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
