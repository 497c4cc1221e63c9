/*
 * Turns environment settings into changes made between the frames of a measured run.
 * beginRunSteering stores them in file-level state before the loop starts; logAndSteer then logs
 * each presented frame and applies what is wanted, so the first frame is drawn unsteered. A
 * restart passes through startFreshRun, which rebuilds the run in place.
 */
#include "bench/common/run_steering.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench/common/frame_log.h"
#include "core/render/frame.h"
#include "core/render/view_setup.h"
#include "core/session.h"
#include "platform/gl.h"

namespace {

int wantedDay = -1; // -1: leave the random atmosphere; 0 night; 1 day
bool drawNothing = false;
bool restartPending = false;
std::uint32_t restartSeed = 0;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void restartScene(SaverRun& run, int width, int height) {
    // Read before startFreshRun overwrites the run, which holds the only names used here to delete
    // them.
    const GLuint textures[2] = {run.scene.envTexture, run.scene.marbleTexture};
    glDeleteTextures(2, textures);
    startFreshRun(run, width, height, restartSeed);
}

} // namespace

void startFreshRun(SaverRun& run, int width, int height, std::uint32_t seed) {
    RunSettings settings;
    settings.detailLevel = run.scene.detailLevel;
    settings.largeTextures = run.scene.useLargeTextures;
    settings.seed = seed;
    SaverRun fresh;
    fresh.passes = run.passes;
    // Must precede the assignment below, which replaces `run.solids`.
    deleteSolidLists(run.solids);
    run = fresh;
    startSaverRun(run, settings, width, height);
}

void beginRunSteering() {
    beginFrameLog();
    const std::string seed = environment("GYROLITH_BENCH_SEED");
    restartPending = !seed.empty();
    // Text without a leading number gives seed 0, and the restart still happens.
    restartSeed = static_cast<std::uint32_t>(std::strtoul(seed.c_str(), nullptr, 10));
    const std::string atmosphere = environment("GYROLITH_BENCH_ATMOSPHERE");
    wantedDay = atmosphere == "day" ? 1 : (atmosphere == "night" ? 0 : -1);
    drawNothing = environment("GYROLITH_BENCH_NOTHING") == "1";
}

bool logAndSteer(LoopScreen& screen, int steps, void*) {
    SaverRun& run = *screen.run;
    if (logPresentedFrame(steps)) {
        return true;
    }
    if (drawNothing) {
        run.passes = 0;
    }
    if (restartPending) {
        restartPending = false;
        restartScene(run, screen.width, screen.height);
    }
    // Follows the restart, which sets the scene up anew; compared after each frame, so a later
    // change is switched back.
    if (wantedDay >= 0 && run.scene.dayMode != (wantedDay == 1)) {
        // What the Enter key does between two frames.
        toggleDayNight(run.scene);
    }
    // The frames before the next counted stretch: the scene stepped over them, not drawn.
    const long long skipped = framesBeforeNextStretch();
    // With a stretch after frame 100 and 1 presented, 99 steps are taken and the next drawn frame
    // counts as 101.
    advanceSceneSteps(run, static_cast<int>(skipped));
    logSkippedFrames(skipped);
    return false;
}
