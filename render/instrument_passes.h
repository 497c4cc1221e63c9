// The last two passes of a frame: the instrument's shadow on the floor, then the lit
// instrument mirroring the landscape. Both draw through drawInstrument (instrument/), so each
// steps the followers once. The frame calls them after the stage pass, in this order, with
// the modelview selected and holding the camera yaw only, blending on with
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), and the sphere-map mode set for S and T.
#pragma once

// Flattens the instrument onto the floor along light 0's direction, `lightZeroPosition`
// being the position given to GL_POSITION this frame. Plain colour, no depth, both faces:
// faint by day (each layer keeps 1 - 0.084245 of the colour beneath), opaque black by night.
void drawShadowPass(const float lightZeroPosition[4]);

// The lit instrument: depth-tested, culled, textured with envTexture through sphere-map
// generation, with its own material and light 0's stronger attenuation.
void drawInstrumentPass();
