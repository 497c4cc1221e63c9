#include "hosts/wayland/session_lock.h"

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

#include <ext-session-lock-v1-client-protocol.h>

#include "hosts/wayland/egl_display.h"
#include "hosts/wayland/layer_screen.h"
#include "hosts/wayland/lock_prompt_draw.h"
#include "hosts/wayland/surface_scale.h"
#include "hosts/wayland/wl_connection.h"
#include "platform/clock.h"

namespace {

// While a password is checked or the prompt's look is timed, the loop looks at least this often:
// frames may not come (an output off), and the outcome must still be read.
constexpr std::uint64_t lockLookMicroseconds = 50000;

// The compositor's answer to the lock: done before any key is taken as a password.
void onLocked(void* data, ext_session_lock_v1*) {
    auto& host = *static_cast<WaylandHost*>(data);
    host.lock.stage = LockStage::Locked;
    // Nothing of the session shows now: the layer surfaces' last frames can go.
    for (auto& screen : host.screens) {
        dropParkedSurface(host, *screen);
    }
}

void onFinished(void* data, ext_session_lock_v1* lock) {
    auto& host = *static_cast<WaylandHost*>(data);
    if (host.lock.stage == LockStage::Locked) {
        // The compositor ended the lock its own way: what it asks for, and not ours to undo.
        ext_session_lock_v1_unlock_and_destroy(lock);
        failRun(host, "the compositor ended the session lock");
    } else {
        ext_session_lock_v1_destroy(lock);
        failRun(host, "the compositor refused the lock (is another locker running?)");
    }
    host.lock.lock = nullptr;
    host.lock.stage = LockStage::None;
}

const ext_session_lock_v1_listener lockListener = {onLocked, onFinished};

void onLockConfigure(void* data, ext_session_lock_surface_v1* surface, std::uint32_t serial,
                     std::uint32_t width, std::uint32_t height) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    WaylandHost& host = *screen.host;
    ext_session_lock_surface_v1_ack_configure(surface, serial);
    bool first = false;
    if (!takeConfiguredSize(host, screen, width, height, first) || !first) {
        return;
    }
    if (screen.context == EGL_NO_CONTEXT) {
        // An output that had no scene yet: started as on a layer surface.
        startScreenDrawing(host, screen);
        return;
    }
    // The scene carried over: the same context and run, drawn on the new surface.
    screen.eglWindow = wl_egl_window_create(screen.surface, screen.loop.width, screen.loop.height);
    if (screen.eglWindow == nullptr || !makeScreenSurface(host, screen)) {
        failRun(host, "cannot make an OpenGL surface for an output's lock surface");
        return;
    }
    makeScreenCurrent(host, screen);
    resizeSaverRun(screen.run, screen.loop.width, screen.loop.height);
    screen.loop.run = &screen.run;
}

const ext_session_lock_surface_v1_listener lockSurfaceListener = {onLockConfigure};

void askLock(WaylandHost& host) {
    host.lock.lock = ext_session_lock_manager_v1_lock(host.lock.manager);
    ext_session_lock_v1_add_listener(host.lock.lock, &lockListener, &host);
    host.lock.stage = LockStage::Asked;
    if (!host.ready) {
        return; // the outputs get lock surfaces as they are covered
    }
    for (auto& screen : host.screens) {
        parkLayerSurface(host, *screen);
        coverOutputLocked(host, *screen);
    }
}

// The right password: the unlock reaches the compositor before the program ends.
void unlock(WaylandHost& host) {
    ext_session_lock_v1_unlock_and_destroy(host.lock.lock);
    host.lock.lock = nullptr;
    host.lock.stage = LockStage::Unlocked;
    for (auto& screen : host.screens) {
        releaseSurface(host, *screen);
    }
    roundtripWithin(host, 10000000);
}

void typed(WaylandHost& host, std::uint64_t now) {
    promptTyped(host.lock.prompt, passwordCharacters(host.lock.password), now);
}

} // namespace

void bindSessionLock(WaylandHost& host, wl_registry* registry, std::uint32_t name) {
    host.lock.manager = static_cast<ext_session_lock_manager_v1*>(
        wl_registry_bind(registry, name, &ext_session_lock_manager_v1_interface, 1));
}

void startLockDelay(WaylandHost& host, std::uint64_t startMicroseconds) {
    if (!host.lock.wanted) {
        return;
    }
    holdPasswordMemory(host.lock.password);
    host.lock.lockAt = startMicroseconds + std::uint64_t{host.lock.afterSeconds} * 1000000u;
    host.lock.stage = LockStage::Waiting;
    if (host.lock.afterSeconds == 0) {
        askLock(host);
    }
}

bool lockCovers(const WaylandHost& host) {
    return host.lock.stage == LockStage::Asked || host.lock.stage == LockStage::Locked;
}

void coverOutputLocked(WaylandHost& host, WaylandScreen& screen) {
    if (screen.output == nullptr || screen.lockSurface != nullptr) {
        return;
    }
    // Its scale as known from the layer surface until the compositor says it anew, so that a
    // fractional output does not draw a frame at the whole scale first.
    const std::uint32_t preferred = screen.preferredScale;
    screen.everConfigured = false;
    screen.surface = wl_compositor_create_surface(host.compositor);
    watchSurfaceScale(host, screen);
    screen.preferredScale = preferred;
    screen.lockSurface =
        ext_session_lock_v1_get_lock_surface(host.lock.lock, screen.surface, screen.output);
    ext_session_lock_surface_v1_add_listener(screen.lockSurface, &lockSurfaceListener, &screen);
}

void advanceLock(WaylandHost& host, std::uint64_t now) {
    LockState& lock = host.lock;
    if (lock.stage == LockStage::Waiting && now >= lock.lockAt) {
        askLock(host);
        return;
    }
    if (lock.stage != LockStage::Locked) {
        return;
    }
    switch (passwordCheckOutcome(lock.check)) {
    case CheckOutcome::Accepted:
        unlock(host);
        return;
    case CheckOutcome::Refused:
        promptWrong(lock.prompt, now);
        break;
    case CheckOutcome::Checking:
    case CheckOutcome::Idle:
        break;
    }
    if (promptTick(lock.prompt, now)) {
        wipePassword(lock.password);
    }
}

std::uint64_t lockWaitLimit(const WaylandHost& host, std::uint64_t now,
                            std::uint64_t microseconds) {
    const LockState& lock = host.lock;
    if (lock.stage == LockStage::Waiting) {
        return std::min(microseconds, lock.lockAt > now ? lock.lockAt - now : 0);
    }
    if (lock.stage == LockStage::Locked && lock.prompt.look != PromptLook::Hidden) {
        return std::min(microseconds, lockLookMicroseconds);
    }
    return microseconds;
}

void inputArrived(WaylandHost& host) {
    switch (host.lock.stage) {
    case LockStage::None:
    case LockStage::Waiting:
        host.inputEnds = true;
        break;
    case LockStage::Locked:
        promptInput(host.lock.prompt, monotonicMicroseconds());
        break;
    case LockStage::Asked:
    case LockStage::Unlocked:
        break;
    }
}

void takeKeymap(WaylandHost& host, std::uint32_t format, int descriptor, std::uint32_t size) {
    LockState& lock = host.lock;
    if (!lock.wanted || format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(descriptor);
        return;
    }
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    close(descriptor);
    if (text == MAP_FAILED) {
        return;
    }
    if (lock.xkb == nullptr) {
        lock.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    }
    // The text ends with its NUL within `size`.
    xkb_keymap* keymap =
        lock.xkb == nullptr
            ? nullptr
            : xkb_keymap_new_from_buffer(lock.xkb, static_cast<const char*>(text),
                                         strnlen(static_cast<const char*>(text), size),
                                         XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    if (keymap == nullptr) {
        return; // the old keymap, if any, stays
    }
    xkb_state* keys = xkb_state_new(keymap);
    if (keys == nullptr) {
        xkb_keymap_unref(keymap);
        return;
    }
    xkb_state_unref(lock.keys);
    xkb_keymap_unref(lock.keymap);
    lock.keymap = keymap;
    lock.keys = keys;
}

void takeModifiers(WaylandHost& host, std::uint32_t depressed, std::uint32_t latched,
                   std::uint32_t locked, std::uint32_t group) {
    if (host.lock.keys != nullptr) {
        xkb_state_update_mask(host.lock.keys, depressed, latched, locked, 0, 0, group);
    }
}

void keyPressed(WaylandHost& host, std::uint32_t key) {
    LockState& lock = host.lock;
    if (lock.stage != LockStage::Locked) {
        inputArrived(host);
        return;
    }
    const std::uint64_t now = monotonicMicroseconds();
    promptInput(lock.prompt, now);
    if (lock.keys == nullptr || lock.prompt.look == PromptLook::Checking) {
        return; // no keymap to read it by, or the last try is still being checked
    }
    // Wayland's key codes are the evdev codes, xkb's are 8 more.
    const xkb_keycode_t code = key + 8;
    switch (xkb_state_key_get_one_sym(lock.keys, code)) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
        // An empty try would only cost the user PAM's delay.
        if (lock.password.length > 0 &&
            startPasswordCheck(lock.check, lock.service, lock.password)) {
            promptChecking(lock.prompt, now);
        }
        return;
    case XKB_KEY_BackSpace:
        removePasswordCharacter(lock.password);
        typed(host, now);
        return;
    case XKB_KEY_Escape:
        wipePassword(lock.password);
        typed(host, now);
        return;
    default:
        break;
    }
    char text[16];
    const int length = xkb_state_key_get_utf8(lock.keys, code, text, sizeof text);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof text) {
        // Beyond what the buffer holds, a character is not taken.
        addPasswordText(lock.password, text, static_cast<std::size_t>(length));
    }
    explicit_bzero(text, sizeof text);
    typed(host, now);
}

void drawLockOverlay(WaylandHost& host, const WaylandScreen& screen) {
    if (host.lock.stage == LockStage::Locked) {
        drawLockPrompt(host.lock.prompt, screen.loop.width, screen.loop.height);
    }
}

void forgetSessionLock(WaylandHost& host) {
    LockState& lock = host.lock;
    // A lock held is left held: the connection's end keeps the session locked, which is the
    // compositor's to show.
    lock.lock = nullptr;
    if (lock.manager != nullptr) {
        ext_session_lock_manager_v1_destroy(lock.manager);
        lock.manager = nullptr;
    }
    xkb_state_unref(lock.keys);
    xkb_keymap_unref(lock.keymap);
    xkb_context_unref(lock.xkb);
    lock.keys = nullptr;
    lock.keymap = nullptr;
    lock.xkb = nullptr;
    // The password is wiped as the lock's state goes, once a check under way has ended (the
    // check is destroyed, and waits for its thread, before the buffer).
}
