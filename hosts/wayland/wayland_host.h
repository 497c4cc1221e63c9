// Everything the Wayland host keeps for its run: the connection and its globals, the EGL display,
// the input, and one screen per output, each with its layer surface, its EGL surface and
// context and its own run (the solids' lists belong to that context). One value, made in
// showOnWayland; what the signal handlers reach is apart (hosts/posix/process_signals.h).
#pragma once
#include <EGL/egl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/render/saver_run.h"
#include "core/session.h"
#include "hosts/common/frame_loop.h"
#include "hosts/posix/pam_check.h"
#include "hosts/posix/password_buffer.h"
#include "hosts/wayland/rules/lock_prompt.h"
#include "hosts/wayland/rules/pointer_rule.h"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct wp_presentation;
struct wp_presentation_feedback;
struct wp_viewporter;
struct wp_viewport;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct ext_session_lock_manager_v1;
struct ext_session_lock_v1;
struct ext_session_lock_surface_v1;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct WaylandHost;

// One output and what covers it.
struct WaylandScreen {
    WaylandHost* host = nullptr;
    std::uint32_t globalName = 0; // the output's name in the registry
    wl_output* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    ext_session_lock_surface_v1* lockSurface = nullptr; // the surface's role once locking
    // The layer surface that showed the scene before the lock, its last frame left showing
    // until the compositor says the session is locked; its listeners no longer reach the screen.
    wl_surface* parkedSurface = nullptr;
    zwlr_layer_surface_v1* parkedLayer = nullptr;
    wl_egl_window* parkedWindow = nullptr;
    EGLSurface parkedEglSurface = EGL_NO_SURFACE;
    wl_egl_window* eglWindow = nullptr;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    wl_callback* frame = nullptr;    // the compositor's ask for the next frame, while it is awaited
    wp_viewport* viewport = nullptr; // with fractional scales: shows the buffer
    wp_fractional_scale_v1* fractional = nullptr; // the compositor's preferred scale for it
    int logicalWidth = 0; // the surface's size as configured; the buffer's is the loop's
    int logicalHeight = 0;
    int bufferScale = 1;              // as last set on the surface
    int outputScale = 1;              // the output's whole scale, as of its last done
    wl_output* entered = nullptr;     // the output the surface is on, as its enter says
    int pendingOutputScale = 1;       // said by the output, until its done
    std::uint32_t preferredScale = 0; // 120ths, from wp_fractional_scale_v1; 0: none yet
    // With fractional scales the compositor says the surface's scale once it is shown: a
    // blank buffer shows it first, and the scene starts at the scale said (or, said nothing,
    // once that buffer's frame callback comes).
    bool awaitingScale = false;
    // Closed by the compositor while its output stays: covered anew once the events sent
    // before it are read (coverSync), so that an output on its way out is not covered again;
    // closed again before a configure, at the output's next done instead.
    wl_callback* coverSync = nullptr;
    bool coverAtDone = false;
    bool everConfigured = false; // this surface, since coverOutput
    bool shown = false;          // a buffer of this surface's was committed
    bool keyboardAsked = false;  // the layer surface asks for the keyboard (once it is shown)
    // How a frame was shown, while awaited; once one said the refresh, the mode's is not taken.
    struct wp_presentation_feedback* feedback = nullptr;
    bool refreshFromPresentation = false;
    SaverRun run;
    // The output as the loop sees it: its size in pixels (the buffer's), and the run once the
    // first configure has made its context and scene (null before: nothing to draw yet).
    LoopScreen loop;
};

enum class LockStage {
    None,    // no lock wanted
    Waiting, // until the delay has passed: input ends the saver
    Asked,   // the lock is asked for: input is dropped
    Locked,  // the compositor said locked: input brings the prompt
    Unlocked // the password was right and the unlock sent: the program ends
};

// The lock and what unlocks it (session_lock.h).
struct LockState {
    bool wanted = false;
    std::uint32_t afterSeconds = 0;
    LockStage stage = LockStage::None;
    std::uint64_t lockAt = 0; // microseconds, monotonic: when the lock is asked for
    ext_session_lock_manager_v1* manager = nullptr;
    ext_session_lock_v1* lock = nullptr;
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keys = nullptr;
    PamService service;
    PasswordBuffer password;
    PasswordCheck check; // after the buffer: goes first, its thread ended before the buffer
    LockPrompt prompt;
};

struct WaylandHost {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    wp_presentation* presentation = nullptr; // null where the compositor offers none
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    wl_touch* touch = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalScale = nullptr;
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool ready = false; // the globals are known and EGL is up: outputs get their surfaces
    std::vector<std::unique_ptr<WaylandScreen>> screens;
    // Every output's run starts with these, one seed for all: each shows the same scene.
    RunSettings settings;
    // Where the pointer entered and whether it left since (rules/pointer_rule.h).
    PointerWatch pointerWatch;
    wl_surface* pointerSurface = nullptr;
    bool inputEnds = false; // a key, a button, the wheel, a motion or a touch
    // -f: written to (one byte) and closed once every output shows a buffer (with --lock: once
    // the session is locked); -1 without -f.
    int coveredDescriptor = -1;
    LockState lock;
    bool failed = false; // a step failed and said so: status 1
    bool lost = false;   // the connection is gone: status 1
};
