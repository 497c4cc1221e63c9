// What moves the instrument: the clock, sampled once per frame, and the two lazy followers
// that turn it toward the camera, stepped by every draw of the instrument.
#pragma once
#include <cstdint>

// A lazy follower: it rests until its target is far off, then glides toward it and rests
// again once close. Differences are plain differences, never reduced modulo 360, so a
// follower goes through as many whole turns as its target has made.
struct GimbalFollower {
    float angle = 0.0f;   // degrees; the angle the model draws
    bool seeking = false; // true while moving toward the target
};

extern GimbalFollower yawFollower;   // target cameraYaw; drives the heading
extern GimbalFollower pitchFollower; // target cameraPitch; drives the tilt of the face

constexpr double followRate = 0.0194;         // fraction of the remaining difference per step
constexpr double followStartThreshold = 27.0; // degrees; a resting follower starts above this
constexpr double followStopThreshold = 3.0;   // degrees; a seeking follower stops below this
constexpr std::uint32_t spinWrap = 6000000;   // milliseconds (100 minutes) of the bead cycle
constexpr float spinScale = 3.141593f;        // spinAngle gained per second of the counter

// One step of a follower toward `target` (degrees). A resting follower that sets off does
// not move in that step; its first move comes with the next.
void stepFollower(GimbalFollower& follower, float target);

// Steps yawFollower toward cameraYaw, then pitchFollower toward cameraPitch.
void advanceFollowers();

// Sets spinAngle from the millisecond counter and clockHour (modulo 12), clockMinute and
// clockSecond from the local time. When the local time cannot be had, the clock values
// keep what they held.
void sampleClock();
