/*
 * Steps one file-level run through a scripted list of drags and frames, then through a long run
 * with generated drags, and records the state as raw bits after each script step and each long-run
 * block. The run is reset at the start, so a second call repeats the first exactly. Drags change
 * only the scene, frames advance the camera and followers, and each snapshot becomes a row that
 * can be printed as an initializer. Calls share the run and the last pivot depth, so they must not
 * overlap.
 */
#include "tests/support/camera_table.h"

#include <cstdio>
#include <cstring>

#include "core/render/camera.h"
#include "core/render/frame.h"
#include "core/instrument/instrument_motion.h"
#include "core/scene/scene_state.h"

// The order matches the values array in take, index for index; changing one alone would put the
// wrong name on a mismatch.
const char* const cameraTableColumns[9] = {"cameraYaw",   "cameraPitch",   "pitchAccum",
                                           "yawVelocity", "pitchVelocity", "zoom",
                                           "pivotDepth",  "yawFollower",   "pitchFollower"};

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

// Copying the bytes keeps differences that a float comparison hides: 0.0f gives 0x00000000 and
// -0.0f gives 0x80000000.
std::uint32_t bits(float value) {
    std::uint32_t out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

// The depth is returned by advanceCamera, so it is kept here for take. A row taken after a drag
// repeats the depth of the frame before it, or 0 if no frame has run.
float lastPivotDepth = 0.0f;

// One frame as the renderer runs it: the camera, then the followers of both instrument draws.
void frame() {
    lastPivotDepth = advanceCamera(run).pivotDepth;
    stepFollowers(run);
    stepFollowers(run);
}

void take(std::vector<CameraTableRow>& rows, const std::string& step) {
    CameraTableRow row;
    row.step = step;
    const float values[9] = {
        run.scene.cameraYaw,   run.scene.cameraPitch,   run.scene.pitchAccum,
        run.scene.yawVelocity, run.scene.pitchVelocity, run.scene.zoom,
        lastPivotDepth,        run.yawFollower.angle,   run.pitchFollower.angle};
    for (int i = 0; i < 9; ++i) {
        row.values[i] = bits(values[i]);
    }
    std::memcpy(&row.animPhase, &run.scene.animPhase, sizeof row.animPhase);
    rows.push_back(row);
}

struct Step {
    char kind; // 'L' left drag, 'R' right drag, 'F' frames
    int a, b;  // the drag's dx and dy, or the number of frames
};

const Step script[] = {
    {'L', -6, -3},   {'F', 1, 0},    {'L', 13, 7}, {'F', 5, 0},   {'R', 5, 9}, {'F', 3, 0},
    {'L', 0, -40},   {'R', -200, 3}, {'F', 10, 0}, {'L', 1, 1},   {'F', 1, 0}, {'R', 77, 0},
    {'L', -250, 90}, {'F', 60, 0},   {'L', 3, -2}, {'F', 400, 0},
};

} // namespace

std::vector<CameraTableRow> runCameraTable() {
    run = SaverRun{};
    run.scene.cameraYaw = 213.7f;
    run.scene.yawSpeed = -0.095f;
    run.scene.animPhase = 321.0;
    run.scene.zoom = -40.0f;
    // Marks the phase as already chosen, so the run keeps the fixed 321.0.
    run.animPhaseStarted = true;
    lastPivotDepth = 0.0f;

    std::vector<CameraTableRow> rows;
    char label[64];
    for (const Step& s : script) {
        if (s.kind == 'F') {
            for (int i = 0; i < s.a; ++i) {
                frame();
            }
            std::snprintf(label, sizeof label, "%d frames", s.a);
        } else {
            (s.kind == 'L' ? onLeftDrag : onRightDrag)(run.scene, s.a, s.b);
            std::snprintf(label, sizeof label, "%s drag %d,%d", s.kind == 'L' ? "left" : "right",
                          s.a, s.b);
        }
        take(rows, label);
    }

    // A long run: 200,000 frames with a drag of its own every 997 frames.
    std::uint32_t state = 2026;
    for (int block = 1; block <= 10; ++block) {
        for (int i = 0; i < 20000; ++i) {
            if (i % 997 == 0) {
                // Unsigned arithmetic wraps modulo 2^32, so each build gets the same sequence.
                // Multiplier and increment are both odd, so the lowest bit flips each time and
                // left and right drags alternate.
                state = state * 1103515245u + 12345u;
                // dx falls in -20..20 and dy in -10..10. The first state is 2338904795, which
                // gives a left drag of -2,-8.
                const int dx = static_cast<int>((state >> 16) % 41) - 20;
                const int dy = static_cast<int>((state >> 8) % 21) - 10;
                (state & 1 ? onLeftDrag : onRightDrag)(run.scene, dx, dy);
            }
            frame();
        }
        std::snprintf(label, sizeof label, "long run, frame %d", block * 20000);
        take(rows, label);
    }
    return rows;
}

std::string cameraTableLine(const CameraTableRow& row) {
    std::string line = "{\"" + row.step + "\", {";
    char hex[24];
    for (int i = 0; i < 9; ++i) {
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(row.values[i]));
        line += (i == 0 ? "" : ", ") + std::string(hex);
    }
    // Sixteen digits and the terminator fit in the 24 bytes.
    std::snprintf(hex, sizeof hex, "%016llX", static_cast<unsigned long long>(row.animPhase));
    return line + "}, 0x" + hex + "ull},";
}
