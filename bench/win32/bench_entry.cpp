// Entry of the measuring saver: the saver's own process (saver_process.h) with a hook after each
// presented frame that logs the run (frame_log.h), steers it (run_steering.h) and ends it when
// the log says. Besides theirs it reads, before the start:
//   GYROLITH_BENCH_DETAIL  detail level stored in the settings before the run (0 to 2)
//   GYROLITH_BENCH_PACED   "1": frames at the scene's pace, as the shipped saver draws them;
//                          otherwise as fast as they come, one step each, for a frame's cost
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "bench/common/run_steering.h"
#include "hosts/win32/saver_process.h"
#include "hosts/win32/saver_settings.h"

namespace {

// The stored settings are what the entry reads; mouse control on keeps a stray pointer event
// of the X server from ending the run.
void storeSettings(int detail) {
    SaverSettings settings;
    settings.read();
    settings.detail = detail;
    settings.mouseControl = 1;
    settings.write();
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    beginRunSteering();
    if (const char* detail = std::getenv("GYROLITH_BENCH_DETAIL")) {
        storeSettings(std::atoi(detail));
    }
    const char* paced = std::getenv("GYROLITH_BENCH_PACED");
    LoopOptions loop;
    loop.paced = paced != nullptr && std::strcmp(paced, "1") == 0;
    loop.afterPresent = logAndSteer;
    return saverMain(instance, showCommand, loop);
}
