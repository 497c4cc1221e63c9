#include "hosts/common/frame_loop.h"

#include <cstdint>
#include <optional>

#include "core/session.h"
#include "hosts/common/frame_pace.h"
#include "platform/clock.h"

FrameTime frameTimeAt(std::uint64_t microseconds) {
    FrameTime time;
    time.milliseconds = microseconds / 1000u;
    time.microseconds = static_cast<std::uint32_t>(microseconds % 1000u);
    LocalTime local{};
    if (localTimeOfDay(local)) {
        time.localTime = local;
    }
    return time;
}

FrameTime frameTimeNow() {
    return frameTimeAt(monotonicMicroseconds());
}

std::uint32_t seedFromClock() {
    return static_cast<std::uint32_t>(monotonicMicroseconds() / 1000u);
}

void loopFrames(LoopHost& host, const LoopOptions& options) {
    const FrameViews plainFrame; // for screens without views of their own
    bool shownOne = false;
    // Every waiting event goes first, then a frame on each screen whose time has come.
    while (host.takeEvents()) {
        const std::uint64_t now = monotonicMicroseconds();
        const int count = host.screenCount();
        // A turn that draws nothing waits until the first screen is due; screens that cannot
        // be drawn or seen, and none at all, are looked at again as unseenLookMicroseconds says.
        std::uint64_t wait = UINT64_MAX;
        const auto waitAtMost = [&wait](std::uint64_t until) {
            wait = until < wait ? until : wait;
        };
        // The local time is read once a turn, by the first screen that draws; each screen's
        // frame shows its own moment on its cadence.
        std::optional<FrameTime> time;
        bool drew = false;
        for (int index = 0; index < count; ++index) {
            LoopScreen& screen = host.screen(index);
            if (screen.run == nullptr) {
                waitAtMost(unseenLookMicroseconds);
                continue;
            }
            int steps = 1;
            double between = 1.0;
            std::uint64_t moment = now;
            if (options.paced) {
                if (!host.canBeSeen(index)) {
                    waitAtMost(unseenLookMicroseconds);
                    continue;
                }
                screen.pace.leastFrameMicroseconds = options.leastFrameMicroseconds;
                screen.pace.refreshMillihertz = screen.refreshMillihertz;
                screen.pace.wokenByDisplay = screen.wokenByDisplay;
                const PaceDecision decision = nextFrame(screen.pace, now);
                if (!decision.draw) {
                    const std::uint64_t due = decision.askAgainMicroseconds;
                    waitAtMost(due > now ? due - now : 0);
                    continue;
                }
                steps = decision.steps;
                between = decision.between;
                moment = decision.momentMicroseconds;
            }
            if (!time) {
                time = frameTimeAt(now);
            }
            FrameTime frameTime = *time;
            frameTime.milliseconds = moment / 1000u;
            frameTime.microseconds = static_cast<std::uint32_t>(moment % 1000u);
            host.makeCurrent(index);
            drawSaverFrame(*screen.run, steps, frameTime,
                           screen.views != nullptr ? *screen.views : plainFrame, between);
            if (options.showFps) {
                countFpsFrame(screen.fps, now);
                drawFpsOverlay(screen.fps, screen.width, screen.height);
            }
            drew = true;
            if (!host.present(index, now)) {
                return;
            }
            if (!shownOne) {
                shownOne = true;
                if (options.firstFrameShown != nullptr) {
                    options.firstFrameShown();
                }
            }
            if (options.afterPresent != nullptr &&
                options.afterPresent(screen, steps, options.afterPresentData)) {
                return;
            }
        }
        if (!drew) {
            host.waitFor(wait == UINT64_MAX ? unseenLookMicroseconds : wait);
        }
    }
}
