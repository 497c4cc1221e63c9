#include "hosts/wayland/output_timing.h"

#include <presentation-time-client-protocol.h>

namespace {

// Refreshes beyond these are no display's: a compositor's 0 (unknown) or nonsense is not taken.
const std::uint64_t leastMillihertz = 10000;
const std::uint64_t mostMillihertz = 1000000;

void takeRefresh(WaylandScreen& screen, std::uint64_t millihertz) {
    if (millihertz >= leastMillihertz && millihertz <= mostMillihertz) {
        screen.loop.refreshMillihertz = millihertz;
    }
}

void onSyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}

void onPresented(void* data, struct wp_presentation_feedback* feedback, std::uint32_t,
                 std::uint32_t, std::uint32_t, std::uint32_t refresh, std::uint32_t, std::uint32_t,
                 std::uint32_t) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    wp_presentation_feedback_destroy(feedback);
    screen.feedback = nullptr;
    // Nanoseconds a refresh; 0 where the output has no constant one.
    if (refresh > 0) {
        const std::uint64_t millihertz =
            (1000000000000ull + refresh / 2) / static_cast<std::uint64_t>(refresh);
        if (millihertz >= leastMillihertz && millihertz <= mostMillihertz) {
            screen.refreshFromPresentation = true;
            takeRefresh(screen, millihertz);
        }
    }
}

void onDiscarded(void* data, struct wp_presentation_feedback* feedback) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    wp_presentation_feedback_destroy(feedback);
    screen.feedback = nullptr;
}

const wp_presentation_feedback_listener feedbackListener = {onSyncOutput, onPresented, onDiscarded};

} // namespace

void bindPresentation(WaylandHost& host, wl_registry* registry, std::uint32_t name) {
    host.presentation = static_cast<wp_presentation*>(
        wl_registry_bind(registry, name, &wp_presentation_interface, 1));
}

void takeOutputMode(WaylandScreen& screen, std::uint32_t flags, std::int32_t refresh) {
    // The presented frames' refresh, once known, is the truer one.
    if ((flags & WL_OUTPUT_MODE_CURRENT) != 0 && !screen.refreshFromPresentation && refresh > 0) {
        takeRefresh(screen, static_cast<std::uint64_t>(refresh));
    }
}

void timeFramesByDisplay(WaylandScreen& screen) {
    // Woken by the output's frame callbacks: a frame may come a little before its moment.
    screen.loop.wokenByDisplay = true;
}

void askPresentationFeedback(WaylandHost& host, WaylandScreen& screen) {
    // One at a time is enough to follow the refresh; a frame is rarely shown later than the
    // next one is drawn.
    if (host.presentation == nullptr || screen.feedback != nullptr) {
        return;
    }
    screen.feedback = wp_presentation_feedback(host.presentation, screen.surface);
    wp_presentation_feedback_add_listener(screen.feedback, &feedbackListener, &screen);
}

void dropPresentationFeedback(WaylandScreen& screen) {
    if (screen.feedback != nullptr) {
        wp_presentation_feedback_destroy(screen.feedback);
        screen.feedback = nullptr;
    }
}

void releasePresentation(WaylandHost& host) {
    if (host.presentation != nullptr) {
        wp_presentation_destroy(host.presentation);
        host.presentation = nullptr;
    }
}
