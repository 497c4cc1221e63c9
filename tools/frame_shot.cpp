// Renders frames of the scene off a fixed seed and clock and writes the last one as a binary
// PPM, to look at the picture without the Windows host. Camera values are set by hand:
//   frame_shot OUT.ppm day|night PITCH YAW ZOOM [WIDTH HEIGHT [MILLISECONDS [FRAMES]]]
// PITCH and YAW in degrees, ZOOM in scene units (-150 to 0), MILLISECONDS for the counter.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hosts/common/frame_loop.h"
#include "core/render/view_setup.h"
#include "core/render/camera.h"
#include "platform/fake/fake_clock.h"
#include "core/render/frame.h"
#include "platform/gl.h"

#include <GL/freeglut_std.h>
#include "core/scene/random.h"
#include "core/render/saver_run.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

namespace {

SaverRun run;

bool writePpm(const char* path, int width, int height, const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    // GL rows run bottom-up, PPM rows top-down.
    for (int y = height - 1; y >= 0; --y) {
        std::fwrite(&rgb[static_cast<std::size_t>(y) * width * 3], 1,
                    static_cast<std::size_t>(width) * 3, file);
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr,
                     "usage: %s OUT.ppm day|night PITCH YAW ZOOM [WIDTH HEIGHT [MS [FRAMES]]]\n",
                     argv[0]);
        return 2;
    }
    const bool day = argv[2][0] == 'd';
    const float pitch = static_cast<float>(std::atof(argv[3]));
    const float yaw = static_cast<float>(std::atof(argv[4]));
    const float zoom = static_cast<float>(std::atof(argv[5]));
    const int width = argc > 7 ? std::atoi(argv[6]) : 800;
    const int height = argc > 7 ? std::atoi(argv[7]) : 600;
    const unsigned ms = argc > 8 ? static_cast<unsigned>(std::atol(argv[8])) : 0u;
    const int frames = argc > 9 ? std::atoi(argv[9]) : 1;
    if (width <= 0 || height <= 0 || frames <= 0) {
        std::fprintf(stderr, "size and frame count must be positive\n");
        return 2;
    }

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("frame_shot");

    setFakeMilliseconds(ms);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    run.scene.useLargeTextures = true;
    seedRandom(run.random, 1);
    setupView(run, width, height);
    if (run.scene.dayMode != day) {
        toggleDayNight(run.scene);
    }

    // The phase starts at 0, where the automatic pitch is at its top of 170 degrees.
    run.animPhaseStarted = true;
    run.scene.animPhase = 0.0;
    run.scene.pitchAccum = pitch - 170.0f;
    run.scene.cameraYaw = yaw;
    run.scene.yawSpeed = 0.0f;
    run.scene.zoom = zoom;
    for (int i = 0; i < frames; ++i) {
        renderFrame(run, frameTimeNow());
    }

    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    if (!writePpm(argv[1], width, height, rgb)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
