// Camera arithmetic, evaluated in double precision and stored as floats like every scene value.
#include "core/render/camera.h"

#include <cmath>
#include <cstdint>

#include "core/scene/random.h"

void rebaseYaw(SaverRun& run) {
    SceneState& scene = run.scene;
    GimbalFollower& yawFollower = run.yawFollower;
    const float low = std::fmin(scene.cameraYaw, yawFollower.angle);
    const float high = std::fmax(scene.cameraYaw, yawFollower.angle);
    // Both values move toward zero and keep their sign, so each difference is exact; the
    // checks below only refuse values far beyond any that the rebase lets grow.
    double turns = 0.0;
    if (low >= yawRebaseLimit) {
        turns = std::floor(low / 360.0);
    } else if (high <= -yawRebaseLimit) {
        turns = std::ceil(high / 360.0);
    } else {
        return;
    }
    const double shift = turns * 360.0;
    const double yaw = static_cast<double>(scene.cameraYaw) - shift;
    const double angle = static_cast<double>(yawFollower.angle) - shift;
    if (static_cast<double>(static_cast<float>(yaw)) != yaw ||
        static_cast<double>(static_cast<float>(angle)) != angle) {
        return;
    }
    scene.cameraYaw = static_cast<float>(yaw);
    yawFollower.angle = static_cast<float>(angle);
}

void startAnimPhase(SaverRun& run) {
    if (!run.animPhaseStarted) {
        run.scene.animPhase = nextRandom(run.random);
        run.animPhaseStarted = true;
    }
}

CameraView advanceCamera(SaverRun& run) {
    rebaseYaw(run);
    SceneState& scene = run.scene;
    const double phase = scene.animPhase;

    CameraView view;
    view.pivotDepth = static_cast<float>(20.0 * std::sin(0.093434 * phase) + scene.zoom);

    scene.pitchAccum = static_cast<float>(static_cast<double>(scene.pitchAccum) +
                                          static_cast<double>(scene.pitchVelocity));
    scene.pitchVelocity = static_cast<float>(scene.pitchVelocity * impulseDecay);
    scene.cameraPitch =
        static_cast<float>(80.0 * std::cos(0.4 * phase) + (scene.pitchAccum + 90.0));
    view.pitch = scene.cameraPitch;

    // The picture turns by the automatic yaw now and by the impulse one frame later, while the
    // instrument, which reads cameraYaw later in this frame, sees both at once.
    scene.cameraYaw = static_cast<float>(static_cast<double>(scene.cameraYaw) +
                                         static_cast<double>(scene.yawSpeed));
    view.yaw = scene.cameraYaw;
    scene.cameraYaw = static_cast<float>(static_cast<double>(scene.cameraYaw) +
                                         static_cast<double>(scene.yawVelocity));
    scene.yawVelocity = static_cast<float>(scene.yawVelocity * impulseDecay);

    scene.animPhase = phase + animPhaseStep;
    return view;
}

void onLeftDrag(SceneState& scene, int dx, int dy) {
    scene.pitchVelocity = static_cast<float>(scene.pitchVelocity + 0.181 * dy);
    scene.yawVelocity = static_cast<float>(0.271 * dx);
}

void onRightDrag(SceneState& scene, int dx, int dy) {
    // The pixel sum is taken in integers; 64 bits so that no offset can overflow it.
    const std::int64_t pixels = static_cast<std::int64_t>(dx) + dy;
    float zoom = static_cast<float>(scene.zoom + 0.21 * static_cast<double>(pixels));
    if (zoom < zoomFarthest) {
        zoom = zoomFarthest;
    } else if (zoom > zoomNearest) {
        zoom = zoomNearest;
    }
    scene.zoom = zoom;
}
