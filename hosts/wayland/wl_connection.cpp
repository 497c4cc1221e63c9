#include "hosts/wayland/wl_connection.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fractional-scale-v1-client-protocol.h>
#include <viewporter-client-protocol.h>

#include "hosts/wayland/egl_display.h"
#include "hosts/wayland/surface_scale.h"
#include "hosts/wayland/layer_shell_protocol.h"
#include "hosts/wayland/layer_screen.h"
#include "hosts/wayland/output_timing.h"
#include "hosts/wayland/session_lock.h"
#include "hosts/wayland/wl_input.h"
#include "hosts/posix/process_signals.h"
#include "hosts/common/program_options.h"

namespace {

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto& host = *static_cast<WaylandHost*>(data);
    const std::string kind = interface;
    if (kind == wl_compositor_interface.name && version >= 4) {
        host.compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    } else if (kind == zwlr_layer_shell_v1_interface.name) {
        // Version 1 has the exclusive keyboard already; nothing later is needed.
        host.layerShell = static_cast<zwlr_layer_shell_v1*>(
            wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    } else if (kind == wp_viewporter_interface.name) {
        host.viewporter = static_cast<wp_viewporter*>(
            wl_registry_bind(registry, name, &wp_viewporter_interface, 1));
    } else if (kind == wp_fractional_scale_manager_v1_interface.name) {
        host.fractionalScale = static_cast<wp_fractional_scale_manager_v1*>(
            wl_registry_bind(registry, name, &wp_fractional_scale_manager_v1_interface, 1));
    } else if (kind == wl_seat_interface.name && host.seat == nullptr) {
        host.seat = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
        watchSeat(host);
    } else if (kind == "ext_session_lock_manager_v1" && host.lock.manager == nullptr) {
        bindSessionLock(host, registry, name);
    } else if (kind == "wp_presentation" && host.presentation == nullptr) {
        bindPresentation(host, registry, name);
    } else if (kind == wl_output_interface.name) {
        auto screen = std::make_unique<WaylandScreen>();
        screen->host = &host;
        screen->globalName = name;
        screen->output = static_cast<wl_output*>(
            wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 3u)));
        WaylandScreen& added = *screen;
        timeFramesByDisplay(added);
        host.screens.push_back(std::move(screen));
        watchOutput(host, added);
        if (host.ready) {
            coverOutput(host, added);
        }
    }
}

void onGlobalRemove(void* data, wl_registry*, std::uint32_t name) {
    auto& host = *static_cast<WaylandHost*>(data);
    auto& screens = host.screens;
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        if ((*it)->globalName == name) {
            destroyScreen(host, **it);
            screens.erase(it);
            return;
        }
    }
}

const wl_registry_listener registryListener = {onGlobal, onGlobalRemove};

bool lostConnection(WaylandHost& host) {
    if (!host.lost) {
        host.lost = true;
        const int error = wl_display_get_error(host.display);
        if (error == EPROTO) {
            std::fputs("gyrolith-wayland: lost the connection to the Wayland display (the "
                       "compositor reported a protocol error)\n",
                       stderr);
        } else {
            std::fputs("gyrolith-wayland: lost the connection to the Wayland display\n", stderr);
        }
    }
    return false;
}

// How long the compositor may take to answer at the start.
constexpr std::uint64_t firstAnswerMicroseconds = 10000000;

void onSyncDone(void* data, wl_callback*, std::uint32_t) {
    *static_cast<bool*>(data) = true;
}
const wl_callback_listener syncListener = {onSyncDone};

} // namespace

bool roundtripWithin(WaylandHost& host, std::uint64_t microseconds) {
    bool done = false;
    wl_callback* sync = wl_display_sync(host.display);
    wl_callback_add_listener(sync, &syncListener, &done);
    // The system's clock, whatever clock the scene runs on.
    const auto realNow = [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    const std::uint64_t deadline = realNow() + microseconds;
    while (!done && !host.lost && endSignal() == 0) {
        const std::uint64_t now = realNow();
        if (now >= deadline) {
            break;
        }
        takeWaylandEvents(host, deadline - now);
    }
    wl_callback_destroy(sync);
    if (done) {
        return true;
    }
    if (!host.lost && endSignal() == 0) {
        std::fprintf(stderr,
                     "gyrolith-wayland: the Wayland display does not answer (waited %llu s)\n",
                     static_cast<unsigned long long>(microseconds / 1000000u));
    }
    return false;
}

bool openConnection(WaylandHost& host) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    host.display = wl_display_connect(nullptr);
    if (host.display == nullptr) {
        if (name == nullptr || *name == '\0') {
            std::fputs("gyrolith-wayland: cannot connect to the Wayland display "
                       "(WAYLAND_DISPLAY is not set)\n",
                       stderr);
        } else {
            std::fprintf(stderr, "gyrolith-wayland: cannot connect to the Wayland display %s\n",
                         quoted(name).c_str());
        }
        return false;
    }
    host.registry = wl_display_get_registry(host.display);
    wl_registry_add_listener(host.registry, &registryListener, &host);
    // The globals, then what binding them sent back (the seat's abilities, the outputs'
    // scales), each within a bound: a socket that takes the connection and never answers
    // must not keep the saver waiting for ever.
    if (!roundtripWithin(host, firstAnswerMicroseconds) ||
        !roundtripWithin(host, firstAnswerMicroseconds)) {
        return false;
    }
    if (host.compositor == nullptr) {
        std::fputs("gyrolith-wayland: the compositor offers no wl_compositor of version 4\n",
                   stderr);
        return false;
    }
    if (host.layerShell == nullptr) {
        std::fputs("gyrolith-wayland: the compositor offers no layer-shell "
                   "(zwlr_layer_shell_v1)\n",
                   stderr);
        return false;
    }
    return true;
}

bool flushConnection(WaylandHost& host) {
    while (wl_display_flush(host.display) < 0) {
        if (errno != EAGAIN) {
            return lostConnection(host);
        }
        // A full socket: wait until the compositor has read some of it.
        pollfd out{wl_display_get_fd(host.display), POLLOUT, 0};
        if (poll(&out, 1, 1000) < 0 && errno != EINTR) {
            return lostConnection(host);
        }
    }
    return true;
}

bool takeWaylandEvents(WaylandHost& host, std::uint64_t microseconds) {
    if (host.lost) {
        return false;
    }
    // Events already read go first; the queue is empty before a read is prepared.
    while (wl_display_prepare_read(host.display) != 0) {
        if (wl_display_dispatch_pending(host.display) < 0) {
            return lostConnection(host);
        }
    }
    if (!flushConnection(host)) {
        wl_display_cancel_read(host.display);
        return false;
    }
    if (waitOnConnection(wl_display_get_fd(host.display), microseconds)) {
        if (wl_display_read_events(host.display) < 0) {
            return lostConnection(host);
        }
    } else {
        wl_display_cancel_read(host.display);
    }
    if (wl_display_dispatch_pending(host.display) < 0) {
        return lostConnection(host);
    }
    return true;
}

void closeConnection(WaylandHost& host) {
    if (host.display == nullptr) {
        return;
    }
    for (auto& screen : host.screens) {
        destroyScreen(host, *screen);
    }
    host.screens.clear();
    forgetSeat(host);
    forgetSessionLock(host);
    endEgl(host);
    releasePresentation(host);
    if (host.fractionalScale != nullptr) {
        wp_fractional_scale_manager_v1_destroy(host.fractionalScale);
    }
    if (host.viewporter != nullptr) {
        wp_viewporter_destroy(host.viewporter);
    }
    if (host.layerShell != nullptr) {
        zwlr_layer_shell_v1_destroy(host.layerShell);
    }
    if (host.compositor != nullptr) {
        wl_compositor_destroy(host.compositor);
    }
    wl_registry_destroy(host.registry);
    if (!host.lost) {
        wl_display_flush(host.display);
    }
    wl_display_disconnect(host.display);
    host.display = nullptr;
}
