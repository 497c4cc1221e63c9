// The session lock on ext-session-lock-v1: asked for at once or once the delay has passed, the
// scene carried from each output's layer surface onto its lock surface (the same context and
// run, so the scene goes on where it was), the password prompt over it, the keys through the
// compositor's keymap (xkbcommon), and the user's password checked through PAM, which alone
// unlocks. Nothing here ever unlocks on doubt: a refused or ended lock, a lost connection or a
// signal ends the program without the unlock request, and the compositor keeps the session
// locked when a lock was held.
#pragma once
#include <cstdint>

#include "hosts/wayland/wayland_host.h"

// Binds the compositor's ext_session_lock_manager_v1 global.
void bindSessionLock(WaylandHost& host, wl_registry* registry, std::uint32_t name);

// Where a lock is wanted: asks for it now when its delay is 0, else sets the time it is asked.
// `startMicroseconds` is the saver's start on the monotonic clock.
void startLockDelay(WaylandHost& host, std::uint64_t startMicroseconds);

// Whether new surfaces are lock surfaces: the lock is asked for or held.
bool lockCovers(const WaylandHost& host);

// Gives the screen its lock surface; its scene comes with the first configure.
void coverOutputLocked(WaylandHost& host, WaylandScreen& screen);

// Each turn: asks for the lock once its time has come, reads the password check's outcome,
// lets the prompt's time pass. `now` on the monotonic clock.
void advanceLock(WaylandHost& host, std::uint64_t now);

// The longest the loop may wait from `now` so that the lock's next step is not late.
std::uint64_t lockWaitLimit(const WaylandHost& host, std::uint64_t now, std::uint64_t microseconds);

// Input other than a key: ends the saver before the lock, brings the prompt once locked, and is
// dropped while the lock is asked for.
void inputArrived(WaylandHost& host);

// The keyboard's keymap (wl_keyboard.keymap), its modifiers and its keys as they come.
void takeKeymap(WaylandHost& host, std::uint32_t format, int descriptor, std::uint32_t size);
void takeModifiers(WaylandHost& host, std::uint32_t depressed, std::uint32_t latched,
                   std::uint32_t locked, std::uint32_t group);
void keyPressed(WaylandHost& host, std::uint32_t key);

// Over a screen's finished frame, its context current: the prompt, where it shows.
void drawLockOverlay(WaylandHost& host, const WaylandScreen& screen);

// The lock's objects and the keyboard's keymap, before the connection closes; no unlock.
void forgetSessionLock(WaylandHost& host);
