#include "core/session.h"

#include "core/render/camera.h"
#include "core/render/view_setup.h"
#include "core/scene/random.h"

bool startSaverRun(SaverRun& run, const RunSettings& settings, int width, int height) {
    seedRandom(run.random, settings.seed);
    run.scene.detailLevel = settings.detailLevel;
    run.scene.useLargeTextures = settings.largeTextures;
    return setupView(run, width, height);
}

void resizeSaverRun(SaverRun& run, int width, int height) {
    setViewSize(run, width, height);
}

FrameView saverViewAt(int x, int y, int width, int height) {
    FrameView view{x, y, width, height, {}};
    perspectiveFor(static_cast<float>(width) / static_cast<float>(height), view.perspective);
    return view;
}

void drawSaverFrame(SaverRun& run, int steps, const FrameTime& time, const FrameViews& views) {
    // Before the views: each then starts from the same moment, as one frame.
    advanceSceneSteps(run, steps - 1);
    if (views.views.empty()) {
        renderFrame(run, time);
    } else {
        renderFrameViews(run, time, views.views.data(), static_cast<int>(views.views.size()),
                         views.clearGaps);
    }
}

bool saverKeyPressed(SaverRun& run, bool isEnter, bool otherKeyCloses) {
    if (isEnter) {
        toggleDayNight(run.scene);
        return false;
    }
    return otherKeyCloses;
}

void saverDrag(SaverRun& run, bool leftHeld, bool rightHeld, int dx, int dy) {
    if (leftHeld) {
        onLeftDrag(run.scene, dx, dy);
    } else if (rightHeld) {
        onRightDrag(run.scene, dx, dy);
    }
}
