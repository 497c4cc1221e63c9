// Steps of the scene's motion, each recorded as the pose a frame after it shows, and the pose
// between two steps for frames that fall between them.
#include "core/render/camera.h"
#include "core/render/frame.h"

StepPose takeSceneStep(SaverRun& run) {
    startAnimPhase(run);
    const double angleBefore = run.yawFollower.angle;
    const CameraView view = advanceCamera(run);
    StepPose pose;
    // advanceCamera changes the follower only by its rebasing.
    pose.yawShift = angleBefore - static_cast<double>(run.yawFollower.angle);
    pose.pivotDepth = view.pivotDepth;
    pose.pitch = view.pitch;
    pose.yaw = view.yaw;
    pose.lightPhase = run.scene.animPhase;
    // As a frame steps them, once before each of its two instrument passes.
    stepFollowers(run);
    pose.shadowYaw = run.yawFollower.angle;
    pose.shadowPitch = run.pitchFollower.angle;
    stepFollowers(run);
    pose.instrumentYaw = run.yawFollower.angle;
    pose.instrumentPitch = run.pitchFollower.angle;
    run.previousPose = run.posed ? run.latestPose : pose;
    run.latestPose = pose;
    run.posed = true;
    return pose;
}

void advanceSceneSteps(SaverRun& run, int steps) {
    for (int i = 0; i < steps; ++i) {
        takeSceneStep(run);
    }
}

namespace {

float mix(double from, double to, double between) {
    return static_cast<float>(from + (to - from) * between);
}

} // namespace

StepPose poseBetween(const StepPose& previous, const StepPose& latest, double between) {
    if (!(between < 1.0)) {
        return latest; // exactly the step, bit for bit
    }
    if (between < 0.0) {
        between = 0.0;
    }
    // The previous step's yaws in the latest step's turns.
    const double shift = latest.yawShift;
    StepPose pose = latest;
    pose.pivotDepth = mix(previous.pivotDepth, latest.pivotDepth, between);
    pose.pitch = mix(previous.pitch, latest.pitch, between);
    pose.yaw = mix(previous.yaw - shift, latest.yaw, between);
    pose.lightPhase = previous.lightPhase + (latest.lightPhase - previous.lightPhase) * between;
    pose.shadowYaw = mix(previous.shadowYaw - shift, latest.shadowYaw, between);
    pose.shadowPitch = mix(previous.shadowPitch, latest.shadowPitch, between);
    pose.instrumentYaw = mix(previous.instrumentYaw - shift, latest.instrumentYaw, between);
    pose.instrumentPitch = mix(previous.instrumentPitch, latest.instrumentPitch, between);
    pose.yawShift = 0.0;
    return pose;
}
