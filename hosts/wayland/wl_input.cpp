#include "hosts/wayland/wl_input.h"

#include <unistd.h>

namespace {

void onKeymap(void*, wl_keyboard*, std::uint32_t, int descriptor, std::uint32_t) {
    // Which key it was does not matter: every key ends the run.
    close(descriptor);
}
void onKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void onKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void onKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
           std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        static_cast<WaylandHost*>(data)->inputEnds = true;
    }
}
void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                 std::uint32_t) {}
void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener keyboardListener = {onKeymap, onKeyboardEnter, onKeyboardLeave,
                                               onKey,    onModifiers,     onRepeatInfo};

void onPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface*,
                    wl_fixed_t x, wl_fixed_t y) {
    auto& host = *static_cast<WaylandHost*>(data);
    host.pointerInside = true;
    host.pointerX = x;
    host.pointerY = y;
    // No cursor over the scene.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}
void onPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface*) {
    static_cast<WaylandHost*>(data)->pointerInside = false;
}
void onMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto& host = *static_cast<WaylandHost*>(data);
    // A compositor may repeat the entering place as a motion; only a move ends the run.
    if (!host.pointerInside || x != host.pointerX || y != host.pointerY) {
        host.inputEnds = true;
    }
}
void onButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        static_cast<WaylandHost*>(data)->inputEnds = true;
    }
}
void onAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t value) {
    if (value != 0) {
        static_cast<WaylandHost*>(data)->inputEnds = true;
    }
}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, std::uint32_t) {}
void onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void onAxisDiscrete(void* data, wl_pointer*, std::uint32_t, std::int32_t steps) {
    if (steps != 0) {
        static_cast<WaylandHost*>(data)->inputEnds = true;
    }
}

// Bound at version 5: nothing later is sent. Set by name, so that what a newer libwayland adds
// (Debian 13's axis_relative_direction) is left empty rather than a missing initializer.
wl_pointer_listener makePointerListener() {
    wl_pointer_listener listener{};
    listener.enter = onPointerEnter;
    listener.leave = onPointerLeave;
    listener.motion = onMotion;
    listener.button = onButton;
    listener.axis = onAxis;
    listener.frame = onFrame;
    listener.axis_source = onAxisSource;
    listener.axis_stop = onAxisStop;
    listener.axis_discrete = onAxisDiscrete;
    return listener;
}
const wl_pointer_listener pointerListener = makePointerListener();

void onCapabilities(void* data, wl_seat* seat, std::uint32_t abilities) {
    auto& host = *static_cast<WaylandHost*>(data);
    const bool keyboard = (abilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    const bool pointer = (abilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    if (keyboard && host.keyboard == nullptr) {
        host.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(host.keyboard, &keyboardListener, &host);
    } else if (!keyboard && host.keyboard != nullptr) {
        wl_keyboard_destroy(host.keyboard);
        host.keyboard = nullptr;
    }
    if (pointer && host.pointer == nullptr) {
        host.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(host.pointer, &pointerListener, &host);
    } else if (!pointer && host.pointer != nullptr) {
        wl_pointer_destroy(host.pointer);
        host.pointer = nullptr;
        host.pointerInside = false;
    }
}
void onSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener seatListener = {onCapabilities, onSeatName};

} // namespace

void watchSeat(WaylandHost& host) {
    wl_seat_add_listener(host.seat, &seatListener, &host);
}

void forgetSeat(WaylandHost& host) {
    if (host.keyboard != nullptr) {
        wl_keyboard_destroy(host.keyboard);
        host.keyboard = nullptr;
    }
    if (host.pointer != nullptr) {
        wl_pointer_destroy(host.pointer);
        host.pointer = nullptr;
    }
    if (host.seat != nullptr) {
        wl_seat_destroy(host.seat);
        host.seat = nullptr;
    }
}
