// Entry of the measuring Linux hack: the hack's own process (hack_run.h), its frames as fast as
// they come, one step each, with a hook after each that logs the run (frame_log.h), steers it
// (run_steering.h) and ends it when the log says.
#include <cstdio>

#include "bench/common/run_steering.h"
#include "hosts/x11/hack_run.h"
#include "hosts/posix/process_signals.h"
#include "platform/gl.h"

namespace {

void viewportSize(int& width, int& height) { // the window's: the hack follows its size
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

} // namespace

int main(int argc, char** argv) {
    if (!prepareHackProcess()) {
        std::fputs("gyrolith: cannot set up the process (signals, descriptors)\n", stderr);
        return 1;
    }
    beginRunSteering(viewportSize);
    LoopOptions loop;
    loop.paced = false;
    loop.afterPresent = logAndSteer;
    return runHackProcess(argc, argv, loop);
}
