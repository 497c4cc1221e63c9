// What every host of the saver does alike, whatever its window system: the one-time set-up of
// the scene, the steps of a frame, the day and night key and the camera drags. The window, its
// context, its events and its loop are the host's own.
#pragma once

#include "frame.h"

// Called after every presented frame with the steps the scene took for it, when set; only
// measuring builds set it.
extern void (*framePresentedHook)(int steps);

// True: the hosts draw at the scene's pace (frame_pace.h). Builds that measure what a frame
// costs clear it, so that every idle turn draws a frame of one step.
extern bool saverFramesPaced;

// Once per run, with the window's rendering context current and before the first frame: sets
// up projection, atmosphere and textures for a window of width x height pixels.
void startSaverScene(int width, int height);

// A frame of the loop after `steps` steps of the scene (at least 1): the motion of all but
// the last without drawing, then the frame drawn as always; `swap` presents it on `surface`,
// then the measuring hook is told.
void presentSaverFrame(int steps, void (*swap)(void* surface), void* surface);

// The same for a window over several monitors: one view each (renderFrameViews).
void presentSaverViews(int steps, const FrameView* views, int count, bool clearGaps,
                       void (*swap)(void* surface), void* surface);

// A key press: Enter switches day and night in every mode and never closes; another key closes
// only where `otherKeyCloses` says so. True when the host should close.
bool saverKeyPressed(bool isEnter, bool otherKeyCloses);

// A cursor step of dx, dy screen pixels (y down) with the buttons as they are held: the left
// drag turns the camera, the right one moves it; with both held only the left acts.
void saverDrag(bool leftHeld, bool rightHeld, int dx, int dy);
