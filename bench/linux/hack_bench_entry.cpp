// Entry of the measuring Linux hack: the hack's own process (hack_run.h) with a hook after every
// presented frame that logs the run (frame_log.h), steers it (run_steering.h) and ends it when
// the log says. Its frames come as fast as they can, one step each: what it measures is a
// frame's cost.
#include <cstdio>

#include "bench/common/frame_log.h"
#include "bench/common/run_steering.h"
#include "hosts/x11/hack_run.h"
#include "hosts/posix/process_signals.h"
#include "platform/gl.h"

namespace {

// The viewport is the window's: the hack follows its size.
void viewportSize(int& width, int& height) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

bool onFramePresented(SaverRun& run, int steps, void*) {
    if (logPresentedFrame(steps)) {
        return true;
    }
    steerRun(run);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!prepareHackProcess()) {
        std::fputs("gyrolith: cannot set up the process (signals, descriptors)\n", stderr);
        return 1;
    }
    beginFrameLog();
    if (!beginRunSteering(viewportSize)) {
        return 3;
    }
    LoopOptions loop;
    loop.paced = false;
    loop.afterPresent = onFramePresented;
    return runHackProcess(argc, argv, loop);
}
