#include "hosts/common/pointer_drag.h"

#include "core/session.h"

int cursorStep(std::int32_t from, std::int32_t to) {
    return static_cast<int>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from));
}

void pressDragButton(PointerDrag& drag, DragButton button, bool down, std::int32_t x,
                     std::int32_t y) {
    (button == DragButton::Left ? drag.leftHeld : drag.rightHeld) = down;
    if (down) {
        drag.anchorX = x;
        drag.anchorY = y;
    }
}

PointerStep movePointer(PointerDrag& drag, SaverRun& run, std::int32_t x, std::int32_t y) {
    const PointerStep step{cursorStep(drag.anchorX, x), cursorStep(drag.anchorY, y)};
    saverDrag(run, drag.leftHeld, drag.rightHeld, step.dx, step.dy);
    drag.anchorX = x;
    drag.anchorY = y;
    return step;
}
