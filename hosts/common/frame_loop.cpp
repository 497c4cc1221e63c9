#include "hosts/common/frame_loop.h"

#include "core/scene/random.h"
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

void seedFromClock(SaverRun& run) {
    seedRandom(run.random, static_cast<std::uint32_t>(monotonicMicroseconds() / 1000u));
}

void runFrameLoop(LoopHost& host, SaverRun& run, const FrameViews& views,
                  const LoopOptions& options) {
    FramePace pace;
    pace.leastFrameMicroseconds = options.leastFrameMicroseconds;
    // Every waiting event goes first, then a frame when its time has come.
    while (host.takeEvents()) {
        const std::uint64_t now = monotonicMicroseconds();
        int steps = 1;
        if (options.paced) {
            if (!host.canBeSeen()) {
                host.waitFor(unseenLookMicroseconds);
                continue;
            }
            const PaceDecision decision = nextFrame(pace, now);
            if (decision.steps == 0) {
                const std::uint64_t due = decision.askAgainMicroseconds;
                host.waitFor(due > now ? due - now : 0);
                continue;
            }
            steps = decision.steps;
        }
        drawSaverFrame(run, steps, frameTimeAt(now), views);
        if (!host.present(now)) {
            break;
        }
        if (options.afterPresent != nullptr &&
            options.afterPresent(run, steps, options.afterPresentData)) {
            break;
        }
    }
}
