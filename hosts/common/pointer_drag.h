// The camera's drags as every host sees them: which of the two drag buttons is held and where
// the pointer was last, in screen pixels (y down). The host reports presses, releases and
// positions; the steps reach the run's drag handlers (saverDrag).
#pragma once
#include <cstdint>

#include "core/render/saver_run.h"

struct PointerDrag {
    std::int32_t anchorX = 0; // the last handled position or press
    std::int32_t anchorY = 0;
    bool leftHeld = false;  // the left button went down and has not come up
    bool rightHeld = false; // the same for the right one
};

enum class DragButton { Left, Right };

// The cursor step from `from` to `to` in pixels, wrapping instead of overflowing.
int cursorStep(std::int32_t from, std::int32_t to);

// A press or release of a drag button; a press anchors the drag where it happened.
void pressDragButton(PointerDrag& drag, DragButton button, bool down, std::int32_t x,
                     std::int32_t y);

struct PointerStep {
    int dx;
    int dy;
};

// The pointer at x, y: its step since the anchor goes to the drag handlers with the buttons
// as they are held, and the anchor moves there. Returns the step.
PointerStep movePointer(PointerDrag& drag, SaverRun& run, std::int32_t x, std::int32_t y);
