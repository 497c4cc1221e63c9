// Entry of the measuring Linux hack: the hack's own entry, renamed gyrolithMain by the build, with
// a hook after every presented frame that times the run (frame_times.h), steers it
// (run_steering.h) and ends it after the asked-for frames.
#undef main

#include "frame_times.h"
#include "gl.h"
#include "process_end.h"
#include "run_steering.h"
#include "saver_session.h"

int gyrolithMain(int argc, char** argv);

namespace {

// The viewport is the window's: the hack follows its size.
void viewportSize(int& width, int& height) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width = viewport[2];
    height = viewport[3];
}

void onFramePresented() {
    if (recordFrameTime()) {
        endProcess(0);
    }
    steerRun();
}

} // namespace

int main(int argc, char** argv) {
    beginFrameTimes();
    beginRunSteering(viewportSize);
    framePresentedHook = onFramePresented;
    // A frame's cost is measured on frames as fast as they come, not at the scene's pace.
    saverFramesPaced = false;
    return gyrolithMain(argc, argv);
}
