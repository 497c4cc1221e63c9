#include "hosts/common/frame_pace.h"

namespace {

const std::uint64_t microsecondsPerSecond = 1000000;

// Steps due by `now`, the first at the origin: whole numbers of 1/60 s, so that the pace
// never drifts however long it runs.
std::uint64_t stepsDueBy(const FramePace& pace, std::uint64_t now) {
    return (now - pace.originMicroseconds) * sceneStepsPerSecond / microsecondsPerSecond + 1;
}

// When step number `count` (counting from 0) is due, rounded up to the microsecond.
std::uint64_t stepTime(const FramePace& pace, std::uint64_t count) {
    return pace.originMicroseconds +
           (count * microsecondsPerSecond + sceneStepsPerSecond - 1) / sceneStepsPerSecond;
}

// The number of the first step due at or after `moment`.
std::uint64_t firstStepFrom(const FramePace& pace, std::uint64_t moment) {
    return ((moment - pace.originMicroseconds) * sceneStepsPerSecond + microsecondsPerSecond - 1) /
           microsecondsPerSecond;
}

} // namespace

int mostStepsPerFrame(const FramePace& pace) {
    const std::uint64_t stepLength = microsecondsPerSecond / sceneStepsPerSecond;
    const std::uint64_t interval = (pace.leastFrameMicroseconds + stepLength - 1) / stepLength;
    return static_cast<int>((interval > 1 ? interval : 1) + lateStepsKept);
}

PaceDecision nextFrame(FramePace& pace, std::uint64_t now) {
    PaceDecision decision;
    if (!pace.started || now < pace.originMicroseconds) {
        // The first frame, or a clock that went back: the pace starts here.
        pace.started = true;
        pace.originMicroseconds = now;
        pace.stepsTaken = 1;
        pace.lastFrameMicroseconds = now;
        decision.steps = 1;
        return decision;
    }
    const std::uint64_t due = stepsDueBy(pace, now);
    // Step times are rounded up, so two of them may lie a microsecond short of an interval
    // that is a whole number of steps: that microsecond is not waited for.
    const std::uint64_t least = pace.leastFrameMicroseconds;
    const std::uint64_t frameAllowed = pace.lastFrameMicroseconds + (least > 0 ? least - 1 : 0);
    if (due <= pace.stepsTaken || now < frameAllowed) {
        // The next frame comes with a step: the first due once the interval is over.
        std::uint64_t next = stepTime(pace, pace.stepsTaken);
        if (next < frameAllowed) {
            next = stepTime(pace, firstStepFrom(pace, frameAllowed));
        }
        decision.askAgainMicroseconds = next;
        return decision;
    }
    const std::uint64_t pending = due - pace.stepsTaken;
    const std::uint64_t most = static_cast<std::uint64_t>(mostStepsPerFrame(pace));
    decision.steps = static_cast<int>(pending < most ? pending : most);
    // Steps beyond the most are dropped, not owed.
    pace.stepsTaken = due;
    // The frame counts from its step's time, not from when the host came: a host that wakes a
    // little late would otherwise miss the next step it may draw at, and draw at a third of
    // its rate less.
    pace.lastFrameMicroseconds = stepTime(pace, due - 1);
    return decision;
}
