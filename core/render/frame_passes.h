// The passes of a frame, each a bit of SaverRun::passes. The hosts draw them all; a measuring
// build clears one to see what it costs. A pass left out still makes its state calls and moves
// what its drawing would, so that the passes after it draw as they do in the whole frame.
#pragma once

enum class FramePass : unsigned { floor = 1, stage = 2, shadow = 4, instrument = 8 };

constexpr unsigned allFramePasses = 15;

inline bool drawsPass(unsigned passes, FramePass pass) {
    return (passes & static_cast<unsigned>(pass)) != 0;
}
