// The scene's frames natively, in a GLUT window, through the frame loop on the null host with
// the fake clock stepped 16 ms a frame, so that every run of a case draws the same frames:
//   frame_run full WxH DETAIL day|night [PASS]   the saver's frame, with PASS left out if named
//   frame_run clear WxH                          frames that only clear and swap: the yardstick
// Each draws frames until frame_log.h's variables end the run; the frames before a stretch of
// GYROLITH_BENCH_POINTS are not drawn, the scene only stepped over them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/common/frame_log.h"
#include "bench/common/run_steering.h"
#include "core/render/frame.h"
#include "core/render/frame_passes.h"
#include "core/render/view_setup.h"
#include "hosts/common/frame_loop.h"
#include "hosts/null/null_host.h"
#include "platform/fake/fake_clock.h"
#include "platform/gl.h"

#include <GL/freeglut_std.h>

namespace {

SaverRun run; // the run the measured frames step and draw
// The measuring saver is given the same seed: both follow one camera path.
constexpr std::uint32_t benchSeed = 1;

void openWindow(int width, int height) {
    int argc = 1;
    char name[] = "frame_run";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(width, height);
    glutCreateWindow("frame_run");
}

// A fresh scene as the saver's full-screen run makes it: large pictures, the bench's seed,
// the detail set before setupView derives the tessellation, the atmosphere as Enter sets it.
void startScene(int width, int height, int detail, bool day) {
    run.scene.detailLevel = detail;
    run.scene.useLargeTextures = true;
    setFakeMilliseconds(0);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    startFreshRun(run, width, height, benchSeed);
    if (run.scene.dayMode != day) {
        toggleDayNight(run.scene);
    }
}

void swapWindow() {
    glutSwapBuffers();
}

bool logFrame(LoopScreen& screen, int steps, void*) {
    if (logPresentedFrame(steps)) {
        return true;
    }
    // The frames before the next counted stretch: the scene and the clock stepped over them as
    // drawing them would, so that the stretch draws what it would after drawing them all.
    const long long skipped = framesBeforeNextStretch();
    if (skipped > 0) {
        const std::uint64_t next = monotonicMicroseconds() / 1000u; // the next frame's time
        setFakeMilliseconds(next + 16u * static_cast<std::uint64_t>(skipped));
        advanceSceneSteps(*screen.run, static_cast<int>(skipped));
        logSkippedFrames(skipped);
    }
    return false;
}

// The loop reads the clock once a turn, and unpaced each turn draws: frame n is drawn at 16 n ms.
int drawSceneFrames(int width, int height) {
    setFakeMilliseconds(16);
    setFakeStepPerRead(16);
    NullHost host(&run, width, height);
    host.show = swapWindow;
    LoopOptions options;
    options.paced = false;
    options.afterPresent = logFrame;
    loopFrames(host, options);
    return 0;
}

void presentClearFrame() {
    logSkippedFrames(framesBeforeNextStretch());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers(); // which flushes
}

int drawClearFrames() {
    do {
        presentClearFrame();
    } while (!logPresentedFrame(1));
    return 0;
}

// The mask of the passes drawn without the one named `name`; false for another name.
bool passesWithout(const char* name, unsigned& passes) {
    const char* names[] = {"floor", "stage", "shadow", "instrument"};
    const FramePass named[] = {FramePass::floor, FramePass::stage, FramePass::shadow,
                               FramePass::instrument};
    for (int i = 0; i < 4; ++i) {
        if (std::strcmp(names[i], name) == 0) {
            passes = allFramePasses & ~static_cast<unsigned>(named[i]);
            return true;
        }
    }
    return false;
}

bool parseSize(const char* text, int& width, int& height) {
    return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

bool parseCase(const char* detailText, const char* atmosphere, int& detail, bool& day) {
    detail = std::atoi(detailText);
    day = std::strcmp(atmosphere, "day") == 0;
    return detail >= 0 && detail <= 2 && (day || std::strcmp(atmosphere, "night") == 0);
}

} // namespace

int main(int argc, char** argv) {
    int width = 0;
    int height = 0;
    int detail = 0;
    bool day = false;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "full" && (argc == 5 || argc == 6) && parseSize(argv[2], width, height) &&
        parseCase(argv[3], argv[4], detail, day) &&
        (argc == 5 || passesWithout(argv[5], run.passes))) {
        beginFrameLog();
        openWindow(width, height);
        startScene(width, height, detail, day);
        return drawSceneFrames(width, height);
    }
    if (mode == "clear" && argc == 3 && parseSize(argv[2], width, height)) {
        beginFrameLog();
        openWindow(width, height);
        glViewport(0, 0, width, height);
        return drawClearFrames();
    }
    std::fprintf(stderr,
                 "usage: %s full WIDTHxHEIGHT DETAIL day|night [floor|stage|shadow|instrument]\n"
                 "       %s clear WIDTHxHEIGHT\n",
                 argv[0], argv[0]);
    return 2;
}
