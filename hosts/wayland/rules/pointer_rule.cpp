#include "hosts/wayland/rules/pointer_rule.h"

bool pointerEntered(PointerWatch& watch, std::int32_t x, std::int32_t y) {
    const bool again = watch.left;
    watch.inside = true;
    watch.x = x;
    watch.y = y;
    return again;
}

void pointerLeft(PointerWatch& watch) {
    if (watch.inside) {
        watch.left = true;
    }
    watch.inside = false;
}

bool pointerMoved(const PointerWatch& watch, std::int32_t x, std::int32_t y) {
    // A compositor may repeat the entering place as a motion; only a move ends the run.
    return !watch.inside || x != watch.x || y != watch.y;
}

void pointerSurfaceGone(PointerWatch& watch) {
    watch = PointerWatch{};
}
