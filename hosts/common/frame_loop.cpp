#include "hosts/common/frame_loop.h"

#include <cstdint>
#include <optional>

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

namespace {

// The one-screen host as a host of screens: its one run and views, its one wait and present.
class OneScreen final : public ScreensLoopHost {
  public:
    OneScreen(LoopHost& host, SaverRun& run, const FrameViews& views) : host(host) {
        only.run = &run;
        only.views = &views;
    }

    bool takeEvents() override { return host.takeEvents(); }
    void waitFor(std::uint64_t microseconds) override { host.waitFor(microseconds); }
    int screenCount() override { return 1; }
    LoopScreen& screen(int) override { return only; }
    bool canBeSeen(int) override { return host.canBeSeen(); }
    void beginFrame(int) override {}
    bool present(int, std::uint64_t microseconds) override { return host.present(microseconds); }

  private:
    LoopHost& host;
    LoopScreen only;
};

} // namespace

void runFrameLoop(LoopHost& host, SaverRun& run, const FrameViews& views,
                  const LoopOptions& options) {
    OneScreen one(host, run, views);
    runScreensLoop(one, options);
}

void runScreensLoop(ScreensLoopHost& host, const LoopOptions& options) {
    // Every waiting event goes first, then a frame on each screen whose time has come.
    while (host.takeEvents()) {
        const std::uint64_t now = monotonicMicroseconds();
        const int count = host.screenCount();
        // A turn that draws nothing waits until the first screen is due; unseen screens, and
        // none at all, are looked at again as often as unseenLookMicroseconds says.
        std::uint64_t wait = count == 0 ? unseenLookMicroseconds : UINT64_MAX;
        // Read once, by the first screen that draws: every screen shows the turn's one moment.
        std::optional<FrameTime> time;
        bool drew = false;
        for (int index = 0; index < count; ++index) {
            LoopScreen& screen = host.screen(index);
            int steps = 1;
            if (options.paced) {
                if (!host.canBeSeen(index)) {
                    wait = unseenLookMicroseconds < wait ? unseenLookMicroseconds : wait;
                    continue;
                }
                screen.pace.leastFrameMicroseconds = options.leastFrameMicroseconds;
                const PaceDecision decision = nextFrame(screen.pace, now);
                if (decision.steps == 0) {
                    const std::uint64_t due = decision.askAgainMicroseconds;
                    const std::uint64_t until = due > now ? due - now : 0;
                    wait = until < wait ? until : wait;
                    continue;
                }
                steps = decision.steps;
            }
            if (!time) {
                time = frameTimeAt(now);
            }
            host.beginFrame(index);
            drawSaverFrame(*screen.run, steps, *time, *screen.views);
            drew = true;
            if (!host.present(index, now)) {
                return;
            }
            if (options.afterPresent != nullptr &&
                options.afterPresent(*screen.run, steps, options.afterPresentData)) {
                return;
            }
        }
        if (!drew) {
            host.waitFor(wait);
        }
    }
}
