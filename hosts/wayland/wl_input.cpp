#include "hosts/wayland/wl_input.h"

#include <unistd.h>

#include "hosts/wayland/rules/pointer_rule.h"
#include "hosts/wayland/session_lock.h"

namespace {

void onKeymap(void* data, wl_keyboard*, std::uint32_t format, int descriptor, std::uint32_t size) {
    // Only the lock's prompt reads which key it was; before it, every key ends the run.
    takeKeymap(*static_cast<WaylandHost*>(data), format, descriptor, size);
}
void onKeyboardEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void onKeyboardLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void onKey(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
           std::uint32_t state) {
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED) {
        keyPressed(*static_cast<WaylandHost*>(data), key);
    }
}
void onModifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed,
                 std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    takeModifiers(*static_cast<WaylandHost*>(data), depressed, latched, locked, group);
}
void onRepeatInfo(void*, wl_keyboard*, std::int32_t, std::int32_t) {}

const wl_keyboard_listener keyboardListener = {onKeymap, onKeyboardEnter, onKeyboardLeave,
                                               onKey,    onModifiers,     onRepeatInfo};

void onPointerEnter(void* data, wl_pointer* pointer, std::uint32_t serial, wl_surface* surface,
                    wl_fixed_t x, wl_fixed_t y) {
    auto& host = *static_cast<WaylandHost*>(data);
    host.pointerSurface = surface;
    if (pointerEntered(host.pointerWatch, x, y)) {
        inputArrived(host);
    }
    // No cursor over the scene.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}
void onPointerLeave(void* data, wl_pointer*, std::uint32_t, wl_surface* surface) {
    auto& host = *static_cast<WaylandHost*>(data);
    host.pointerSurface = nullptr;
    if (surface == nullptr) {
        // A surface of ours already destroyed (replaced, or gone with its output): the pointer
        // did not move.
        pointerSurfaceGone(host.pointerWatch);
    } else {
        pointerLeft(host.pointerWatch);
    }
}
void onMotion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
    auto& host = *static_cast<WaylandHost*>(data);
    if (pointerMoved(host.pointerWatch, x, y)) {
        inputArrived(host);
    }
}
void onButton(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t,
              std::uint32_t state) {
    if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
        inputArrived(*static_cast<WaylandHost*>(data));
    }
}
void onAxis(void* data, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t value) {
    if (value != 0) {
        inputArrived(*static_cast<WaylandHost*>(data));
    }
}
void onFrame(void*, wl_pointer*) {}
void onAxisSource(void*, wl_pointer*, std::uint32_t) {}
void onAxisStop(void*, wl_pointer*, std::uint32_t, std::uint32_t) {}
void onAxisDiscrete(void* data, wl_pointer*, std::uint32_t, std::int32_t steps) {
    if (steps != 0) {
        inputArrived(*static_cast<WaylandHost*>(data));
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

void onTouchDown(void* data, wl_touch*, std::uint32_t, std::uint32_t, wl_surface*, std::int32_t,
                 wl_fixed_t, wl_fixed_t) {
    inputArrived(*static_cast<WaylandHost*>(data));
}
void onTouchUp(void*, wl_touch*, std::uint32_t, std::uint32_t, std::int32_t) {}
void onTouchMotion(void*, wl_touch*, std::uint32_t, std::int32_t, wl_fixed_t, wl_fixed_t) {}
void onTouchFrame(void*, wl_touch*) {}
void onTouchCancel(void*, wl_touch*) {}

// Bound at version 5, like the pointer; set by name as the pointer's is.
wl_touch_listener makeTouchListener() {
    wl_touch_listener listener{};
    listener.down = onTouchDown;
    listener.up = onTouchUp;
    listener.motion = onTouchMotion;
    listener.frame = onTouchFrame;
    listener.cancel = onTouchCancel;
    return listener;
}
const wl_touch_listener touchListener = makeTouchListener();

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
        host.pointerSurface = nullptr;
        pointerSurfaceGone(host.pointerWatch);
    }
    const bool touch = (abilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (touch && host.touch == nullptr) {
        host.touch = wl_seat_get_touch(seat);
        wl_touch_add_listener(host.touch, &touchListener, &host);
    } else if (!touch && host.touch != nullptr) {
        wl_touch_destroy(host.touch);
        host.touch = nullptr;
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
    if (host.touch != nullptr) {
        wl_touch_destroy(host.touch);
        host.touch = nullptr;
    }
    if (host.seat != nullptr) {
        wl_seat_destroy(host.seat);
        host.seat = nullptr;
    }
}
