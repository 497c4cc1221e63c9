// The frame with one of its parts left out, for measuring what each part costs. Only the
// measuring programs draw it; the shipped saver draws renderFrame alone.
#pragma once

enum class FramePart { None, Floor, Slabs, Shadow, Instrument };

// The part named by `name` ("none", "floor", "slabs", "shadow", "instrument"); false for
// any other name.
bool framePartNamed(const char* name, FramePart& part);

// renderFrame's own steps in its order, less the passes of `left`: clear, camera, lights,
// floor, slabs, shadow, instrument, flush. With FramePart::None it draws renderFrame's pixels
// (frame_run same checks it). A pass left out still leaves the state that later passes draw
// with, and the followers still step as often as in the whole frame.
void renderFrameWithout(FramePart left);
