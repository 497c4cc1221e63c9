#include "run_steering.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "atmosphere.h"
#include "frame_passes.h"
#include "fresh_run.h"
#include "gl.h"
#include "scene_state.h"

namespace {

int wantedDay = -1; // -1: leave the random atmosphere; 0 night; 1 day
bool restartPending = false;
std::uint32_t restartSeed = 0;
bool firstFrame = true;
void (*sizeOfWindow)(int& width, int& height) = nullptr;

void restartScene() {
    int width = 0;
    int height = 0;
    sizeOfWindow(width, height);
    const GLuint textures[2] = {scene.envTexture, scene.marbleTexture};
    glDeleteTextures(2, textures);
    startFreshRun(width, height, restartSeed);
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
        return passesWithout(left, framePasses);
    }
    return true;
}

void steerRun() {
    if (firstFrame) {
        firstFrame = false;
        if (restartPending) {
            restartScene();
        }
    }
    if (wantedDay >= 0 && scene.dayMode != (wantedDay == 1)) {
        // What the Enter key does between two frames.
        toggleDayNight();
    }
}
