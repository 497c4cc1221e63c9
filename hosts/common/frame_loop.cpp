#include "hosts/common/frame_loop.h"

#include <cstdint>
#include <optional>

#include "core/session.h"
#include "hosts/common/frame_pace.h"
#include "platform/clock.h"

FrameTime frameTimeAt(std::uint64_t microseconds) {
    FrameTime time;
    time.milliseconds = microseconds / 1000u;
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
        // Read once, by the first screen that draws: every screen shows the turn's one moment.
        std::optional<FrameTime> time;
        bool drew = false;
        for (int index = 0; index < count; ++index) {
            LoopScreen& screen = host.screen(index);
            if (screen.run == nullptr) {
                waitAtMost(unseenLookMicroseconds);
                continue;
            }
            int steps = 1;
            if (options.paced) {
                if (!host.canBeSeen(index)) {
                    waitAtMost(unseenLookMicroseconds);
                    continue;
                }
                screen.pace.leastFrameMicroseconds = options.leastFrameMicroseconds;
                const PaceDecision decision = nextFrame(screen.pace, now);
                if (decision.steps == 0) {
                    const std::uint64_t due = decision.askAgainMicroseconds;
                    waitAtMost(due > now ? due - now : 0);
                    continue;
                }
                steps = decision.steps;
            }
            if (!time) {
                time = frameTimeAt(now);
            }
            host.makeCurrent(index);
            drawSaverFrame(*screen.run, steps, *time,
                           screen.views != nullptr ? *screen.views : plainFrame);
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
