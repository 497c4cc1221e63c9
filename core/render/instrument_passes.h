// The last two passes of a frame: the instrument's shadow on the floor, then the lit
// instrument mirroring the landscape, both through drawInstrument (instrument/); the frame steps
// the followers before each. The frame calls them after the stage pass, in this order, with
// the modelview selected and holding the camera yaw only, the blend function
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) and the sphere-map mode for S and T set; each pass
// turns blending on or off itself.
#pragma once

#include "core/render/saver_run.h"

// Flattens the instrument onto the floor along light 0's direction, `lightZeroPosition`
// being the position given to GL_POSITION this frame. Plain colour, no depth: faint by day,
// both faces blended (each layer keeps 1 - 0.084245 of the colour beneath); opaque black by
// night, front faces only and no blending, which draws the same pixels for less.
void drawShadowPass(SaverRun& run, const float lightZeroPosition[4]);
// The same with the instrument turned by `yaw` and `pitch` instead of the run's followers.
void drawShadowPass(SaverRun& run, const float lightZeroPosition[4], const GimbalFollower& yaw,
                    const GimbalFollower& pitch);

// The lit instrument: depth-tested, culled, textured with envTexture through sphere-map
// generation, with its own material and light 0's stronger attenuation.
void drawInstrumentPass(SaverRun& run);
void drawInstrumentPass(SaverRun& run, const GimbalFollower& yaw, const GimbalFollower& pitch);
