// A frame over several views of one window: one moment of the scene in each, the run moving on
// once.
#include <algorithm>

#include "core/render/frame.h"
#include "platform/gl.h"

void renderFrameViews(SaverRun& run, const FrameTime& time, const FrameView* views, int count,
                      bool clearGaps) {
    const StepPose pose = takeSceneStep(run);
    renderPoseViews(run, pose, time, views, count, clearGaps);
}

void renderPoseViews(SaverRun& run, const StepPose& pose, const FrameTime& time,
                     const FrameView* views, int count, bool clearGaps) {
    if (clearGaps) {
        GLfloat background[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, background);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(background[0], background[1], background[2], background[3]);
    }
    // Every view draws from its own copy of the same moment at the same time, so each shows
    // that moment with its own perspective.
    const SaverRun moment = run;
    glEnable(GL_SCISSOR_TEST);
    for (int i = 0; i < count; ++i) {
        const FrameView& view = views[i];
        SaverRun viewRun = moment;
        // The copy of the perspective beneath the projection's top and the solids' lists are
        // the context's, which the first view may have pushed or compiled.
        viewRun.perspectiveBeneath = run.perspectiveBeneath;
        viewRun.solids = run.solids;
        glViewport(view.x, view.y, view.width, view.height);
        glScissor(view.x, view.y, view.width, view.height);
        std::copy(view.perspective, view.perspective + 16, viewRun.perspective);
        renderPose(viewRun, pose, time);
        run = viewRun;
    }
    glDisable(GL_SCISSOR_TEST);
}
