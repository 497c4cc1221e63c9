// Entry of the measuring Linux hack: the hack's own entry, renamed gyrolithMain by the build, with
// a hook after every presented frame that times the run and ends it after the asked-for frames.
// Besides frame_times.h's variables it reads, before the hack starts:
//   GYROLITH_BENCH_SEED        after the first frame, restart the scene as a fresh run on this
//                              seed would have it, so that runs follow one camera path
//   GYROLITH_BENCH_ATMOSPHERE  "day" or "night": the atmosphere switched to after the first frame
#undef main

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "atmosphere.h"
#include "frame_times.h"
#include "fresh_run.h"
#include "gl.h"
#include "process_end.h"
#include "saver_session.h"
#include "scene_state.h"

int gyrolithMain(int argc, char** argv);

namespace {

int wantedDay = -1; // -1: leave the random atmosphere; 0 night; 1 day
bool restartPending = false;
std::uint32_t restartSeed = 0;
bool firstFrame = true;

void restartScene() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLuint textures[2] = {scene.envTexture, scene.marbleTexture};
    glDeleteTextures(2, textures);
    startFreshRun(viewport[2], viewport[3], restartSeed);
}

void onFramePresented() {
    if (recordFrameTime()) {
        endProcess(0);
    }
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

} // namespace

int main(int argc, char** argv) {
    beginFrameTimes();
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
    framePresentedHook = onFramePresented;
    return gyrolithMain(argc, argv);
}
