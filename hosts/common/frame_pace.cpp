#include "hosts/common/frame_pace.h"

namespace {

const std::uint64_t ticksPerSecond = ticksPerMicrosecond * 1000000;
// A refresh up to 1 % (at most half a refresh) fast counts as the rate it is meant to be: a
// 90 Hz mode is rarely 90.000 Hz.
const std::uint64_t capToleranceThousandths = 10;
// Misses that make a cadence one the machine cannot keep, within this many frames.
const int missesToSlow = 3;
const int missWindowFrames = 30;
// After the divisor went up, the faster cadence is tried again after this long, doubled for
// every try in a row that failed at once (up to 16 times): a machine slowed for a while by
// other work gets its rate back, a slow one pays a few uneven frames seldom.
const std::uint64_t retryTicks = 15 * ticksPerSecond;
const int retryDoublingsAtMost = 4;
// The longest frame interval: one more step than the late steps kept.
const std::uint64_t mostIntervalTicks = (lateStepsKept + 1) * ticksPerStep;

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b) {
    return (a + b - 1) / b;
}

std::uint64_t intervalTicks(const FramePace& pace) {
    return pace.divisor * pace.periodTicks;
}

// Chooses the divisor anew when the host's refresh or least interval changed (or at the start).
void chooseCadence(FramePace& pace, std::uint64_t nowTicks) {
    if (pace.periodTicks != 0 && pace.chosenForRefresh == pace.refreshMillihertz &&
        pace.chosenForLeast == pace.leastFrameMicroseconds) {
        return;
    }
    pace.chosenForRefresh = pace.refreshMillihertz;
    pace.chosenForLeast = pace.leastFrameMicroseconds;
    pace.periodTicks = refreshPeriodTicks(pace.refreshMillihertz);
    pace.leastDivisor = leastDivisorFor(pace.periodTicks, pace.leastFrameMicroseconds);
    pace.divisor = pace.leastDivisor;
    pace.misses = 0;
    pace.framesSinceFirstMiss = 0;
    pace.quickestMissTicks = 0;
    pace.failedTries = 0;
    pace.lastChangeWasTry = false;
    pace.keptSinceTicks = nowTicks;
}

// Counts a frame, late by a whole slot or not, and moves to a slower cadence when the machine
// keeps missing, to a faster one when it has kept the slower one long enough.
void adaptCadence(FramePace& pace, bool missed, std::uint64_t gapTicks, std::uint64_t nowTicks) {
    if (missed) {
        ++pace.misses;
        if (pace.quickestMissTicks == 0 || gapTicks < pace.quickestMissTicks) {
            pace.quickestMissTicks = gapTicks;
        }
    }
    if (pace.misses > 0 && ++pace.framesSinceFirstMiss > missWindowFrames) {
        pace.misses = missed ? 1 : 0;
        pace.framesSinceFirstMiss = 0;
        pace.quickestMissTicks = missed ? gapTicks : 0;
    }
    if (pace.misses >= missesToSlow) {
        // To the fraction that the quickest of those frames fits in, at least the next one and
        // at most twice the interval, so that a hiccup of a busy machine costs little; a gap of
        // whole refreshes (a swap that waited) is measured long by the wake-up.
        const std::uint64_t slack = pace.periodTicks / 4;
        const std::uint64_t gap =
            pace.quickestMissTicks > slack ? pace.quickestMissTicks - slack : 0;
        std::uint64_t divisor = ceilDiv(gap, pace.periodTicks);
        divisor = divisor <= pace.divisor ? pace.divisor + 1 : divisor;
        divisor = divisor > 2 * pace.divisor ? 2 * pace.divisor : divisor;
        const std::uint64_t most = mostIntervalTicks / pace.periodTicks;
        divisor = divisor > most ? most : divisor;
        if (divisor > pace.divisor) {
            // A try of the faster cadence that failed at once waits longer next time.
            const bool failedTry =
                pace.lastChangeWasTry && nowTicks - pace.keptSinceTicks < retryTicks;
            pace.failedTries = failedTry ? pace.failedTries + 1 : 0;
            pace.lastChangeWasTry = false;
            pace.divisor = divisor;
        }
        pace.misses = 0;
        pace.framesSinceFirstMiss = 0;
        pace.quickestMissTicks = 0;
        pace.keptSinceTicks = nowTicks;
        return;
    }
    if (pace.divisor > pace.leastDivisor && pace.misses == 0) {
        const int doublings =
            pace.failedTries < retryDoublingsAtMost ? pace.failedTries : retryDoublingsAtMost;
        const std::uint64_t wait = retryTicks << doublings;
        if (nowTicks - pace.keptSinceTicks >= wait) {
            --pace.divisor;
            pace.lastChangeWasTry = true;
            pace.keptSinceTicks = nowTicks;
        }
    }
}

// Takes the scene to `sceneTicks` in the decision: the steps it needs and its place between
// the last two.
void placeScene(FramePace& pace, PaceDecision& decision) {
    const std::uint64_t reached = pace.sceneTicks / ticksPerStep + 1; // steps due, the first at 0
    const std::uint64_t past = pace.sceneTicks % ticksPerStep;
    // Between two steps the later one is taken already; on a step that step is the latest.
    const std::uint64_t needed = past == 0 ? reached : reached + 1;
    decision.steps =
        static_cast<int>(needed > pace.stepsTaken ? needed - pace.stepsTaken : std::uint64_t{0});
    if (needed > pace.stepsTaken) {
        pace.stepsTaken = needed;
    }
    decision.between =
        past == 0 ? 1.0 : static_cast<double>(past) / static_cast<double>(ticksPerStep);
}

} // namespace

std::uint64_t refreshPeriodTicks(std::uint64_t refreshMillihertz) {
    if (refreshMillihertz == 0) {
        return ticksPerStep;
    }
    const std::uint64_t millihertzTicks = ticksPerSecond * 1000;
    return (millihertzTicks + refreshMillihertz / 2) / refreshMillihertz;
}

std::uint64_t leastDivisorFor(std::uint64_t periodTicks, std::uint64_t leastFrameMicroseconds) {
    std::uint64_t least = ticksPerSecond / mostFramesPerSecond;
    if (leastFrameMicroseconds * ticksPerMicrosecond > least) {
        least = leastFrameMicroseconds * ticksPerMicrosecond;
    }
    // A refresh a hair fast still counts as the rate it is meant to be.
    std::uint64_t tolerance = least * capToleranceThousandths / 1000;
    if (tolerance > periodTicks / 2) {
        tolerance = periodTicks / 2;
    }
    std::uint64_t divisor = ceilDiv(least - tolerance, periodTicks);
    if (divisor < 1) {
        divisor = 1;
    }
    return divisor;
}

void frameShownAt(FramePace& pace, std::uint64_t shown) {
    if (!pace.started || pace.periodTicks == 0) {
        return;
    }
    const std::uint64_t period = pace.periodTicks;
    const std::uint64_t shownTicks = shown * ticksPerMicrosecond;
    // Where the frames' moments lie after a refresh, and where they are wanted: an eighth of
    // a refresh after it, so that a frame drawn then has the rest of its refreshes to be
    // ready, and the wake-up's jitter never takes it before the refresh.
    std::uint64_t after = 0;
    if (pace.lastSlotTicks >= shownTicks) {
        after = (pace.lastSlotTicks - shownTicks) % period;
    } else {
        after = (period - (shownTicks - pace.lastSlotTicks) % period) % period;
    }
    const auto error = static_cast<std::int64_t>(after) - static_cast<std::int64_t>(period / 8);
    const auto half = static_cast<std::int64_t>(period / 2);
    const std::int64_t wrapped = error >= half ? error - static_cast<std::int64_t>(period) : error;
    // A little each frame: one late report moves nothing much, a drift is followed.
    const auto most = static_cast<std::int64_t>(period / 50);
    std::int64_t correction = wrapped / 8;
    correction = correction > most ? most : (correction < -most ? -most : correction);
    pace.lastSlotTicks =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(pace.lastSlotTicks) - correction);
}

PaceDecision nextFrame(FramePace& pace, std::uint64_t now) {
    PaceDecision decision;
    const std::uint64_t nowTicks = now * ticksPerMicrosecond;
    if (!pace.started || nowTicks < pace.lastAskTicks) {
        // The first frame, or a clock that went back: the pace starts here.
        pace.started = true;
        pace.periodTicks = 0;
        chooseCadence(pace, nowTicks);
        pace.lastSlotTicks = nowTicks;
        pace.lastAskTicks = nowTicks;
        pace.sceneTicks = 0;
        pace.stepsTaken = 1;
        decision.draw = true;
        decision.steps = 1;
        decision.momentMicroseconds = now;
        return decision;
    }
    chooseCadence(pace, nowTicks);
    const std::uint64_t interval = intervalTicks(pace);
    const std::uint64_t due = pace.lastSlotTicks + interval;
    // Frames' moments lie an eighth of a refresh after the refreshes (frameShownAt): woken by
    // the display at its refresh, the host draws at once, for the next refresh, and a quarter
    // of a refresh early is early enough for that. A host woken by its own wait comes on time,
    // with the rest of the refresh to draw in.
    const std::uint64_t halfRefresh = pace.periodTicks / 2;
    const std::uint64_t early = pace.wokenByDisplay ? pace.periodTicks / 4 : 0;
    if (nowTicks + early < due) {
        decision.askAgainMicroseconds = ceilDiv(due, ticksPerMicrosecond);
        return decision;
    }
    // Slots of the cadence since the last frame's: one when less than half a refresh late.
    const std::uint64_t slots = 1 + (nowTicks + halfRefresh - due) / interval;
    const std::uint64_t advance = slots * interval;
    const std::uint64_t mostAdvance = interval + lateStepsKept * ticksPerStep;
    // Beyond a quarter of a second late it is a stall, not a slow machine: those steps are
    // dropped and the cadence stays.
    const bool stalled = advance > mostAdvance;
    pace.sceneTicks += stalled ? mostAdvance : advance;
    adaptCadence(pace, slots > 1 && !stalled, nowTicks - pace.lastAskTicks, nowTicks);
    pace.lastSlotTicks += advance;
    pace.lastAskTicks = nowTicks;
    decision.draw = true;
    decision.momentMicroseconds = pace.lastSlotTicks / ticksPerMicrosecond;
    placeScene(pace, decision);
    return decision;
}
