// The clock and the two followers of the instrument.
#include "core/instrument/instrument_motion.h"

#include <cmath>

void stepFollower(GimbalFollower& follower, float target) {
    const double goal = target;
    if (follower.seeking) {
        const double angle = follower.angle;
        follower.angle = static_cast<float>(angle + (goal - angle) * followRate);
        if (std::fabs(goal - follower.angle) < followStopThreshold) {
            follower.seeking = false;
        }
    } else if (std::fabs(goal - follower.angle) > followStartThreshold) {
        follower.seeking = true;
    }
}

void advanceFollowers(GimbalFollower& yaw, GimbalFollower& pitch, const SceneState& scene) {
    stepFollower(yaw, scene.cameraYaw);
    stepFollower(pitch, scene.cameraPitch);
}

void sampleClock(SceneState& scene, const FrameTime& time) {
    const auto remainder = static_cast<std::uint32_t>(time.milliseconds % spinWrap);
    // On a whole millisecond the sum is that millisecond exactly.
    const double ms = remainder + time.microseconds * 0.001;
    scene.spinAngle = static_cast<float>(ms * static_cast<double>(spinScale) * 0.001);

    if (time.localTime) {
        const LocalTime& now = *time.localTime;
        scene.clockHour = static_cast<float>(now.hour % 12);
        scene.clockMinute = static_cast<float>(now.minute);
        scene.clockSecond = static_cast<float>(now.second);
    }
}
