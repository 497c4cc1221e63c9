#include "bench/common/run_steering.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/render/view_setup.h"
#include "core/render/frame_passes.h"
#include "bench/common/fresh_run.h"
#include "platform/gl.h"

namespace {

int wantedDay = -1; // -1: leave the random atmosphere; 0 night; 1 day
bool restartPending = false;
std::uint32_t restartSeed = 0;
bool firstFrame = true;
unsigned drawnPasses = allFramePasses;
void (*sizeOfWindow)(int& width, int& height) = nullptr;

void restartScene(SaverRun& run) {
    int width = 0;
    int height = 0;
    sizeOfWindow(width, height);
    const GLuint textures[2] = {run.scene.envTexture, run.scene.marbleTexture};
    glDeleteTextures(2, textures);
    startFreshRun(run, width, height, restartSeed);
}

} // namespace

bool passesWithout(const char* name, unsigned& passes) {
    static const struct {
        const char* name;
        FramePass pass;
    } named[] = {{"floor", FramePass::floor},
                 {"stage", FramePass::stage},
                 {"shadow", FramePass::shadow},
                 {"instrument", FramePass::instrument}};
    for (const auto& n : named) {
        if (std::strcmp(n.name, name) == 0) {
            passes = allFramePasses & ~static_cast<unsigned>(n.pass);
            return true;
        }
    }
    return false;
}

bool beginRunSteering(void (*windowSize)(int& width, int& height)) {
    sizeOfWindow = windowSize;
    if (const char* seed = std::getenv("GYROLITH_BENCH_SEED")) {
        restartPending = true;
        restartSeed = static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10));
    }
    if (const char* atmosphere = std::getenv("GYROLITH_BENCH_ATMOSPHERE")) {
        if (std::strcmp(atmosphere, "day") == 0) {
            wantedDay = 1;
        } else if (std::strcmp(atmosphere, "night") == 0) {
            wantedDay = 0;
        }
    }
    if (const char* left = std::getenv("GYROLITH_BENCH_LEAVE_OUT")) {
        return passesWithout(left, drawnPasses);
    }
    return true;
}

void steerRun(SaverRun& run) {
    run.passes = drawnPasses;
    if (firstFrame) {
        firstFrame = false;
        if (restartPending) {
            restartScene(run);
        }
    }
    if (wantedDay >= 0 && run.scene.dayMode != (wantedDay == 1)) {
        // What the Enter key does between two frames.
        toggleDayNight(run.scene);
    }
}
