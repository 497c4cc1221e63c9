// What every host of the saver does alike, whatever its window system: the one-time set-up of
// the scene, the steps and drawing of a frame, the day and night key and the camera drags, each
// on the run the host owns. The window, its context, its events and its clock are the host's;
// the loop that ties them together is hosts/common/frame_loop.
#pragma once

#include <cstdint>

#include "core/render/frame.h"

// What a run starts with, as the host has it from its settings or command line.
struct RunSettings {
    std::int32_t detailLevel = 2; // 0 low, 1 middle, 2 high; other values are bounded later
    bool largeTextures = false;   // the 256-texel pictures instead of the 32-texel ones
    std::uint32_t seed = 0;       // the random start: one seed, one scene
};

// Once per rendering context, current, and before its first frame, with a fresh run (no lists
// of an earlier context): the settings, then the scene's random start, projection, atmosphere
// and textures of `run` for a window of width x height pixels. False when a picture cannot be
// loaded: the run cannot be drawn.
bool startSaverRun(SaverRun& run, const RunSettings& settings, int width, int height);

// A new size of the run's window, between frames, its context current: the viewport and the
// perspective follow.
void resizeSaverRun(SaverRun& run, int width, int height);

// One monitor's part of a window of several: its viewport in window pixels (origin at the
// bottom left) with the perspective for its own size.
FrameView saverViewAt(int x, int y, int width, int height);

// A frame after `steps` steps of the scene (at least 1): the motion of all but the last without
// drawing, then the frame drawn as always at `time`, in the plain window or in each of `views`.
// Presenting it is the host's.
void drawSaverFrame(SaverRun& run, int steps, const FrameTime& time, const FrameViews& views);

// A key press: Enter switches day and night in every mode and never closes; another key closes
// only where `otherKeyCloses` says so. True when the host should close.
bool saverKeyPressed(SaverRun& run, bool isEnter, bool otherKeyCloses);

// A cursor step of dx, dy screen pixels (y down) with the buttons as they are held: the left
// drag turns the camera, the right one moves it; with both held only the left acts.
void saverDrag(SaverRun& run, bool leftHeld, bool rightHeld, int dx, int dy);
