// Scene runs for the native benchmarks; the fake clock makes every run of a case the same.
#include "bench_run.h"

#include <map>
#include <utility>

#include "atmosphere.h"
#include "fake_clock.h"
#include "frame.h"
#include "fresh_run.h"
#include "part_frame.h"
#include "undone_frame.h"
#include "gl.h"

#include <GL/freeglut_std.h>
#include "scene_state.h"

namespace {

constexpr std::uint32_t frameMilliseconds = 16;
// Shared by every window; a new run sets it back to 0.
std::uint32_t clockMs = 0;
bool glutStarted = false;
// The textures each window's last run made, so that repeated runs do not pile them up.
std::map<int, std::pair<GLuint, GLuint>> runTextures;

} // namespace

int openBenchWindow(int width, int height) {
    // GLUT may be initialised only once per process, while this function is called for each
    // window.
    if (!glutStarted) {
        int argc = 1;
        char name[] = "gyrolith_bench";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutStarted = true;
    }
    glutInitWindowPosition(0, 0);
    glutInitWindowSize(width, height);
    return glutCreateWindow("gyrolith_bench");
}

void startBenchRun(int window, int width, int height, int detailLevel, bool day) {
    // Comes first because the deletions and the fresh start below act on the current context, and
    // texture names mean something only there.
    glutSetWindow(window);
    auto previous = runTextures.find(window);
    if (previous != runTextures.end()) {
        const GLuint names[2] = {previous->second.first, previous->second.second};
        glDeleteTextures(2, names);
    }
    scene.detailLevel = detailLevel;
    scene.useLargeTextures = true;
    // Time and local time are fixed before the fresh start, so whatever it reads from the clock is
    // the same in every run. The first frame is then drawn at 16, the second at 32.
    clockMs = 0;
    setFakeMilliseconds(clockMs);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    startFreshRun(width, height, benchSeed);
    // The seeded start picks an atmosphere itself; toggling only on a mismatch reaches the wanted
    // one from either.
    if (scene.dayMode != day) {
        toggleDayNight();
    }
    // Noted last, once the start has made the new textures, for the next run in this window to
    // delete.
    runTextures[window] = {scene.envTexture, scene.marbleTexture};
}

void presentFullFrame() {
    // The clock moves before drawing, by a fixed step however long the frame really takes, so a
    // slow machine draws the same scene as a fast one.
    clockMs += frameMilliseconds;
    setFakeMilliseconds(clockMs);
    renderFrame();
    glutSwapBuffers();
}

void presentViewsFrame(const FrameView* views, int count, bool clearGaps) {
    clockMs += frameMilliseconds;
    setFakeMilliseconds(clockMs);
    renderFrameViews(views, count, clearGaps);
    glutSwapBuffers();
}

void presentFrameWithout(FramePart left) {
    clockMs += frameMilliseconds;
    setFakeMilliseconds(clockMs);
    renderFrameWithout(left);
    glutSwapBuffers();
}

void presentFrameUndoing(Undone undone) {
    clockMs += frameMilliseconds;
    setFakeMilliseconds(clockMs);
    renderFrameUndoing(undone);
    glutSwapBuffers();
}

// Leaves the fake clock alone, so yardstick frames drawn between a case's frames do not move its
// scene on.
void presentClearFrame() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    glutSwapBuffers();
}
