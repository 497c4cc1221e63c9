// When a host draws and what moment each frame shows. The scene moves in fixed steps of 1/60 s;
// frames come at the display's refresh divided by the smallest whole number that keeps them
// within a cap, each at its own moment on an even grid, and each draws the state between the
// two steps around that moment. A pure rule over the times the host reads, so that it is tested
// with a made-up clock.
#pragma once
#include <cstdint>

// Steps of the scene a second, the pace its motion was tuned at.
constexpr std::uint64_t sceneStepsPerSecond = 60;

// The pace counts in ticks of 1/60 microsecond: a step is a whole million of them, and so is
// the frame of a 60 Hz display.
constexpr std::uint64_t ticksPerMicrosecond = sceneStepsPerSecond;
constexpr std::uint64_t ticksPerStep = 1000000;

// The most frames a second unless the host asks for fewer: more would cost power for motion
// that hardly looks smoother.
constexpr std::uint64_t mostFramesPerSecond = 90;

// Steps a frame may come late and still take every step due: a quarter of a second. Slow
// frames (a large screen on a weak card, down to 4 a second) so keep the scene at its pace;
// only a stall beyond it (a suspended machine, a debugger, a preview nobody could see) drops
// steps, so that the scene slows rather than jumps.
constexpr std::uint64_t lateStepsKept = sceneStepsPerSecond / 4;

struct FramePace {
    // Given by the host before each ask. The least time from one frame to the next,
    // microseconds (a preview's 1/30 s, a hack's delay); 0: only the cap of mostFramesPerSecond.
    std::uint64_t leastFrameMicroseconds = 0;
    // The display's refresh, thousandths of a hertz; 0 while unknown, taken as 60 Hz.
    std::uint64_t refreshMillihertz = 0;
    // Whether the display itself wakes the host (a frame callback, a swap that waits for the
    // refresh): then a frame asked for up to a quarter of a refresh early is drawn at once, for the
    // refresh it is meant for. Otherwise the host is told when and comes then.
    bool wokenByDisplay = false;

    // Kept by the pace.
    bool started = false;
    std::uint64_t chosenForRefresh = 0; // the refresh and least interval the divisor is for
    std::uint64_t chosenForLeast = 0;
    std::uint64_t periodTicks = 0;   // one refresh
    std::uint64_t leastDivisor = 1;  // the divisor the cap allows
    std::uint64_t divisor = 1;       // frames come every `divisor` refreshes
    std::uint64_t lastSlotTicks = 0; // the moment of the last frame on the host's clock
    std::uint64_t lastAskTicks = 0;  // when the host asked for the last frame
    std::uint64_t sceneTicks = 0;    // the scene's moment of the last frame, from its first step
    std::uint64_t stepsTaken = 0;    // steps the run has taken
    // A cadence the machine cannot keep: frames that came a whole frame late, lately.
    int misses = 0;
    int framesSinceFirstMiss = 0;
    std::uint64_t quickestMissTicks = 0; // the shortest time between frames among them
    int failedTries = 0;                 // tries of a faster cadence in a row that failed at once
    bool lastChangeWasTry = false;       // the divisor last went down, for a try
    std::uint64_t keptSinceTicks = 0;    // when the divisor last changed
};

struct PaceDecision {
    bool draw = false; // whether to draw a frame now
    int steps = 0;     // steps to take before it (none when the scene has them already)
    // The frame's place between the step before the latest (0) and the latest (1, exactly
    // that step's state).
    double between = 1.0;
    // The frame's moment on the host's clock, microseconds: what follows the clock is read then.
    std::uint64_t momentMicroseconds = 0;
    // With no frame now: the moment to ask again, microseconds on the host's clock.
    std::uint64_t askAgainMicroseconds = 0;
};

// One refresh in ticks for a refresh in millihertz (0: 60 Hz).
std::uint64_t refreshPeriodTicks(std::uint64_t refreshMillihertz);

// The smallest divisor of the refresh that keeps the frames within mostFramesPerSecond and at
// least `leastFrameMicroseconds` apart (a refresh a hair fast still counts as its rate).
std::uint64_t leastDivisorFor(std::uint64_t periodTicks, std::uint64_t leastFrameMicroseconds);

// Asked whenever the host could draw, `now` in microseconds on a monotonic clock. The first
// call draws at once with one step. Later calls draw once the next frame's moment has come
// (or is within a quarter of a refresh, wokenByDisplay), taking the steps the scene needs by then:
// every frame slot passed since the last frame moves the scene on by one frame interval, up to
// lateStepsKept steps more than one interval; a longer stall is dropped. A machine that misses
// frames of its cadence goes to a slower fraction of the refresh (at most half as fast at
// once) until it keeps one, and tries the faster one again now and then.
PaceDecision nextFrame(FramePace& pace, std::uint64_t now);

// Where the host learns when the display showed its last frame (a swap that waited for the
// refresh returned, a frame callback or a presentation time came), `shown` in microseconds on
// the same clock: the frames' moments move a little toward an eighth of a refresh after the
// refreshes, so that they stay on their refreshes however the reported refresh is off. The
// scene's advance stays one frame interval a frame.
void frameShownAt(FramePace& pace, std::uint64_t shown);
