// Which pointer crossings and motions end the run: a motion away from where the pointer
// entered, and the pointer entering a surface again after it left one (an absolute pointer
// that jumps to another output sends leave and enter but no motion). Its first entry of all,
// as a surface is mapped under a pointer at rest, does not. Buttons, the wheel, keys and a
// touch down end it whatever this says (wl_input).
#pragma once
#include <cstdint>

struct PointerWatch {
    bool inside = false; // on one of the run's surfaces now
    bool left = false;   // it has left one since it first entered
    std::int32_t x = 0;  // where it entered, wl_fixed_t
    std::int32_t y = 0;
};

// Each returns true when the event ends the run.
bool pointerEntered(PointerWatch& watch, std::int32_t x, std::int32_t y);
void pointerLeft(PointerWatch& watch);
bool pointerMoved(const PointerWatch& watch, std::int32_t x, std::int32_t y);
// The surface under the pointer went away with its output or was replaced: a later entry is a
// first one again, as nothing moved.
void pointerSurfaceGone(PointerWatch& watch);
