// The frame with one of the saver's speed changes undone, for measuring what each gained. Only
// the measuring programs draw it: they link with the core's calls below wrapped (bench.cmake;
// under Wine through bench/win32/gl_redirect.h), and with nothing undone the wrappers pass
// every call through unchanged.
#pragma once

enum class Undone {
    Nothing,
    // The instrument's solids drawn straight from freeglut's geometry code every frame, not
    // from their display lists.
    Lists,
    // The floor cells and the slabs sent vertex by vertex between glBegin and glEnd, not
    // from vertex arrays.
    Arrays,
    // Blending left on for the floor, the slabs and the night shadow, whose alpha is 1.
    Blending,
    // The night shadow drawn with both faces, not culled.
    Culling,
    // The state calls that change nothing made again every frame: the blend function, the
    // sphere-map modes and the projection stack's depth asked.
    StateCalls,
    // All of the above at once.
    Everything,
};

// The change named by `name` ("nothing", "lists", "arrays", "blending", "culling",
// "state-calls", "everything"); false for any other name.
bool undoneNamed(const char* name, Undone& undone);
const char* undoneName(Undone undone);

// renderFrame with `undone` undone; with Undone::Nothing, renderFrame itself. frame_run same
// checks that every variant draws renderFrame's pixels.
void renderFrameUndoing(Undone undone);

// Its two halves around a frame drawn elsewhere (gyrolith_changes.scr's wrapped renderFrame):
// the wrappers steered to undo `undone`, and back to passing every call through.
void startUndoing(Undone undone);
void stopUndoing();
