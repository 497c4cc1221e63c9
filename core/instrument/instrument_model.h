// The gimballed clock instrument: three flat hands on a hub, thin rings and beads around
// them, a ball underneath, all from GLUT solids. Which pass it is drawn in, and with what
// lighting, texturing and blending, is the caller's (render/instrument_passes).
#pragma once

#include "core/instrument/instrument_motion.h"
#include "core/instrument/solids.h"
#include "core/scene/scene_state.h"

// Draws the instrument, headed and tilted by the two followers, standing at the origin of the
// current modelview, floor at y = 0, scene units. Leaves the matrix stack as it found it and the
// front diffuse material at (1, 1, 1, 0.82): the hands take the caller's diffuse, the
// rings and beads that one. The solids come from `lists`, compiled there on their first draw.
void drawInstrument(const SceneState& scene, const GimbalFollower& yawFollower,
                    const GimbalFollower& pitchFollower, SolidLists& lists);
