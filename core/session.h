// What every host of the saver does alike, whatever its window system: the one-time set-up of
// the scene, the steps of a frame, the day and night key and the camera drags, each on the run
// the host owns. The window, its context, its events and its loop are the host's own.
#pragma once

#include "platform/clock.h"
#include "core/render/frame.h"

// Called after every presented frame with the run and the steps the scene took for it, when
// set; only measuring builds set it.
extern void (*framePresentedHook)(SaverRun& run, int steps);

// The passes every run draws (frame_passes.h): all of them, but a measuring build leaves one out
// to see what it costs.
extern unsigned saverFramePasses;

// True: the hosts draw at the scene's pace (frame_pace.h). Builds that measure what a frame
// costs clear it, so that every idle turn draws a frame of one step.
extern bool saverFramesPaced;

// The moment of a frame as the system's clock gives it, read once for all its views.
inline FrameTime frameTimeNow() {
    FrameTime time;
    time.milliseconds = millisecondCounter();
    LocalTime local{};
    if (localTimeOfDay(local)) {
        time.localTime = local;
    }
    return time;
}

// Once per rendering context, current, and before its first frame: forgets the solids' lists
// of any earlier context, then sets up projection, atmosphere and textures of `run` for a
// window of width x height pixels, to draw saverFramePasses.
void startSaverScene(SaverRun& run, int width, int height);

// A frame of the loop after `steps` steps of the scene (at least 1): the motion of all but
// the last without drawing, then the frame drawn as always at `time`; `swap` presents it on
// `surface`, then the measuring hook is told.
void presentSaverFrame(SaverRun& run, int steps, const FrameTime& time, void (*swap)(void* surface),
                       void* surface);

// The same for a window over several monitors: one view each (renderFrameViews).
void presentSaverViews(SaverRun& run, int steps, const FrameTime& time, const FrameView* views,
                       int count, bool clearGaps, void (*swap)(void* surface), void* surface);

// A key press: Enter switches day and night in every mode and never closes; another key closes
// only where `otherKeyCloses` says so. True when the host should close.
bool saverKeyPressed(SaverRun& run, bool isEnter, bool otherKeyCloses);

// A cursor step of dx, dy screen pixels (y down) with the buttons as they are held: the left
// drag turns the camera, the right one moves it; with both held only the left acts.
void saverDrag(SaverRun& run, bool leftHeld, bool rightHeld, int dx, int dy);
