// Entry of the measuring saver: the saver's own entry, renamed gyrolithWinMain by the build, with
// a hook after every presented frame that records the run and ends it after the asked-for frames.
// Besides frame_record.h's variables it reads, before the saver starts:
//   GYROLITH_BENCH_DETAIL      detail level stored in the settings before the run (0 to 2)
//   GYROLITH_BENCH_SEED        after the first frame, restart the scene as a fresh run on this
//                              seed would have it, so that runs follow one camera path
//   GYROLITH_BENCH_ATMOSPHERE  "day" or "night": the atmosphere switched to after the first frame
#undef WinMain
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "atmosphere.h"
#include "frame_record.h"
#include "fresh_run.h"
#include "gl.h"
#include "process_end.h"
#include "saver_context.h"
#include "saver_window.h"
#include "scene_state.h"

// C linkage, as the system headers give the WinMain declaration that the rename also renames.
extern "C" int WINAPI gyrolithWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                                      int showCommand);

namespace {

int wantedDay = -1; // -1: leave the random atmosphere; 0 night; 1 day
bool restartPending = false;
std::uint32_t restartSeed = 0;
bool firstFrame = true;

void restartScene() {
    RECT client{};
    GetClientRect(saverWindow, &client);
    const GLuint textures[2] = {scene.envTexture, scene.marbleTexture};
    glDeleteTextures(2, textures);
    startFreshRun(client.right - client.left, client.bottom - client.top, restartSeed);
}

void onFramePresented() {
    // First, so that the moment of the frame is noted before anything below takes time.
    if (recordPresentedFrame()) {
        // Not DestroyWindow: under Wine on a bare Xvfb it takes about two seconds for a GL
        // window, which would only lengthen every run. The saver's own end hook still runs.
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

// The stored settings are what the entry reads; mouse control on keeps a stray pointer event
// of the X server from ending the run.
void storeSettings(int detail) {
    SaverContext settings;
    settings.readSettings();
    settings.detail = detail;
    settings.mouseControl = 1;
    settings.writeSettings();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    beginFrameRecord();
    if (const char* detail = std::getenv("GYROLITH_BENCH_DETAIL")) {
        storeSettings(std::atoi(detail));
    }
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
    return gyrolithWinMain(instance, previous, commandLine, showCommand);
}
