// Entry of the measuring Linux hack: the hack's own entry, renamed gyrolithMain by the build,
// with a hook after every presented frame that logs the run (frame_log.h), steers it
// (run_steering.h) and ends it when the log says. Its frames come as fast as they can, one
// step each: what it measures is a frame's cost.
#undef main

#include "bench/common/frame_log.h"
#include "platform/gl.h"
#include "platform/process_end.h"
#include "bench/common/run_steering.h"
#include "core/session.h"

int gyrolithMain(int argc, char** argv);

namespace {

// The viewport is the window's: the hack follows its size.
void viewportSize(int& width, int& height) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

void onFramePresented(SaverRun& run, int steps) {
    if (logPresentedFrame(steps)) {
        endProcess(0);
    }
    steerRun(run);
}

} // namespace

int main(int argc, char** argv) {
    beginFrameLog();
    if (!beginRunSteering(viewportSize)) {
        return 3;
    }
    framePresentedHook = onFramePresented;
    saverFramesPaced = false;
    return gyrolithMain(argc, argv);
}
