// The run's start on a rendering context: the scene's random start, viewport and perspective,
// the fixed GL state, the textures and the atmosphere; and the day and night switch.
#pragma once

#include "core/render/saver_run.h"

// Once per run, with the rendering context current: draws dayMode and the scene's start
// (startScene), sets viewport and perspective, enables light 0, loads the two textures and
// applies the atmosphere with its fog. Also the blend function and the sphere-map generation
// mode that every frame draws with. False when a picture cannot be had as a texture: the run
// cannot be drawn, and the host ends it.
bool setupView(SaverRun& run, int width, int height);

// The perspective that setupView makes for a screen of aspect ratio `aspect` (width / height),
// into `out`. Leaves the top of the projection stack holding it (every frame reloads that top)
// and the modelview selected.
void perspectiveFor(float aspect, double out[16]);

// The viewport and run.perspective of setupView for a new screen size, between frames.
void setViewSize(SaverRun& run, int width, int height);

// Switches between day and night; shows from the next frame on.
void toggleDayNight(SceneState& scene);
