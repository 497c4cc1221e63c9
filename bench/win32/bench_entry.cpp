// Entry of the measuring saver: the saver's own entry, renamed gyrolithWinMain by the build, with
// a hook after every presented frame that records the run and ends it after the asked-for frames.
// Besides frame_record.h's and run_steering.h's variables it reads, before the saver starts:
//   GYROLITH_BENCH_DETAIL      detail level stored in the settings before the run (0 to 2)
#undef WinMain
#include <windows.h>

#include <cstdlib>

#include "frame_record.h"
#include "gl.h"
#include "process_end.h"
#include "run_steering.h"
#include "saver_context.h"
#include "saver_window.h"

// C linkage, as the system headers give the WinMain declaration that the rename also renames.
extern "C" int WINAPI gyrolithWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine,
                                      int showCommand);

namespace {

void saverWindowSize(int& width, int& height) {
    RECT client{};
    GetClientRect(saverWindow, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
}

// The yardstick in the saver's own window and context: frames that only clear and swap, as
// minimal_gl.exe's do, with whatever the frame left enabled set aside.
double drawClearBlock() {
    HDC dc = wglGetCurrentDC();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < clearBlockFrames(); ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        SwapBuffers(dc);
    }
    QueryPerformanceCounter(&end);
    glPopAttrib();
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

void onFramePresented() {
    // First, so that the moment of the frame is noted before anything below takes time.
    if (recordPresentedFrame()) {
        // Not DestroyWindow: under Wine on a bare Xvfb it takes about two seconds for a GL
        // window, which would only lengthen every run. The saver's own end hook still runs.
        endProcess(0);
    }
    if (clearBlockDue()) {
        recordClearBlock(drawClearBlock());
    }
    steerRun();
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

// The scene's set-up (pictures, textures, mipmaps) between two moments of the start; bench.cmake
// wraps the host's call at link time, and __real_ is the host's own.
extern "C" void __real__Z15startSaverSceneii(int width, int height);
extern "C" void __wrap__Z15startSaverSceneii(int width, int height) {
    noteMoment("scene_start");
    __real__Z15startSaverSceneii(width, height);
    noteMoment("scene_end");
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand) {
    beginFrameRecord();
    noteMoment("entry");
    if (const char* detail = std::getenv("GYROLITH_BENCH_DETAIL")) {
        storeSettings(std::atoi(detail));
    }
    beginRunSteering(saverWindowSize);
    framePresentedHook = onFramePresented;
    // A frame's cost is measured on frames as fast as they come, not at the scene's pace.
    saverFramesPaced = false;
    return gyrolithWinMain(instance, previous, commandLine, showCommand);
}
