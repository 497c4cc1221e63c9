// What moves the instrument: the clock, taken once per frame from the frame's time, and the two
// lazy followers that turn it toward the camera, stepped once before each of the frame's two
// instrument draws.
#pragma once
#include <cstdint>

#include "core/scene/frame_time.h"
#include "core/scene/scene_state.h"

// A lazy follower: it rests until its target is far off, then glides toward it and rests
// again once close. Differences are plain differences, never reduced modulo 360, so a
// follower goes through as many whole turns as its target has made.
struct GimbalFollower {
    float angle = 0.0f;   // degrees; the angle the model draws
    bool seeking = false; // true while moving toward the target
};

constexpr double followRate = 0.0194;         // fraction of the remaining difference per step
constexpr double followStartThreshold = 27.0; // degrees; a resting follower starts above this
constexpr double followStopThreshold = 3.0;   // degrees; a seeking follower stops below this
constexpr std::uint32_t spinWrap = 6000000;   // milliseconds (100 minutes) of the bead cycle
constexpr float spinScale = 3.141593f;        // spinAngle gained per second of the counter

// One step of a follower toward `target` (degrees). A resting follower that sets off does
// not move in that step; its first move comes with the next.
void stepFollower(GimbalFollower& follower, float target);

// Steps `yaw` toward scene.cameraYaw, then `pitch` toward scene.cameraPitch.
void advanceFollowers(GimbalFollower& yaw, GimbalFollower& pitch, const SceneState& scene);

// Sets spinAngle from the frame's millisecond counter and clockHour (modulo 12), clockMinute
// and clockSecond from its local time. Without a local time the clock values keep what they
// held.
void sampleClock(SceneState& scene, const FrameTime& time);
