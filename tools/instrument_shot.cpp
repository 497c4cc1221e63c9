// Draws the instrument alone, its shadow on a plain floor and then the lit, mirrored
// instrument, with the frame's camera and light 0 at phase 0, and writes a binary PPM: a look
// at the instrument without the rest of the run.scene.
//   instrument_shot OUT.ppm day|night PITCH YAW [HH MM SS [SPIN]]
// PITCH and YAW in degrees; the followers are set on them, so the face looks at the camera.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "hosts/common/frame_loop.h"
#include "core/render/view_setup.h"
#include "platform/fake/fake_clock.h"
#include "platform/gl.h"

#include <GL/freeglut_std.h>
#include "core/instrument/instrument_motion.h"
#include "core/render/instrument_passes.h"
#include "core/scene/random.h"
#include "core/render/saver_run.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

namespace {

SaverRun run;

constexpr int width = 640;
constexpr int height = 480;

bool writePpm(const char* path, const std::vector<unsigned char>& rgb) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int row = height - 1; row >= 0; --row) { // GL rows run bottom up
        std::fwrite(&rgb[static_cast<std::size_t>(row) * width * 3], 1, width * 3, file);
    }
    return std::fclose(file) == 0;
}

void drawFloor() {
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColor4f(run.scene.dayMode ? 0.85f : 0.25f, run.scene.dayMode ? 0.85f : 0.25f, 0.8f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-12, 0, -12);
    glVertex3f(-12, 0, 12);
    glVertex3f(12, 0, 12);
    glVertex3f(12, 0, -12);
    glEnd();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s OUT.ppm day|night PITCH YAW [HH MM SS [SPIN]]\n", argv[0]);
        return 2;
    }
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("instrument_shot");

    seedRandom(run.random, 1);
    run.scene.useLargeTextures = true;
    run.scene.detailLevel = 2;
    setupView(run, width, height);
    if ((argv[2][0] == 'd') != run.scene.dayMode) {
        toggleDayNight(run.scene);
    }
    const float pitch = static_cast<float>(std::atof(argv[3]));
    const float yaw = static_cast<float>(std::atof(argv[4]));
    const LocalTime time{argc > 5 ? std::atoi(argv[5]) : 10, argc > 6 ? std::atoi(argv[6]) : 9,
                         argc > 7 ? std::atoi(argv[7]) : 30};
    setFakeLocalTime(true, time);
    sampleClock(run.scene, frameTimeNow());
    run.scene.spinAngle = argc > 8 ? static_cast<float>(std::atof(argv[8])) : 0.4f;
    run.scene.cameraYaw = yaw;
    run.scene.cameraPitch = pitch;
    run.yawFollower = GimbalFollower{yaw, false};
    run.pitchFollower = GimbalFollower{pitch, false};

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(run.perspective);
    glTranslated(0, -5, -30);
    glTranslated(0, 6, 0);
    glRotatef(pitch, 1, 0, 0);
    glTranslated(0, -6, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(yaw, 0, 1, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);

    const GLfloat light0[4] = {11, 21, 8, 1}; // light 0 at phase 0
    const GLfloat diffuse0[4] = {1.42f, 0.9f, 1.32f, 1};
    const GLfloat specular0[4] = {1, 0.8f, 1, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light0);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse0);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular0);

    drawFloor();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    drawShadowPass(run, light0);
    drawInstrumentPass(run);
    glFinish();

    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    if (!writePpm(argv[1], rgb)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
