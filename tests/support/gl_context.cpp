/*
 * Opens a single GLUT window on demand, reads pixels from it and clears up after a run so that the
 * next one can use the same context. The window id and size are file-level state, zero until
 * ensureGlContext has run, which must come before any reading or clearing.
 */
#include "tests/support/gl_context.h"

#include "platform/gl.h"
#include "core/render/saver_run.h"

#include <GL/freeglut_std.h>

#include <dlfcn.h>
#include <initializer_list>

namespace {
int contextWidth = 0;
int contextHeight = 0;
int window = 0;
} // namespace

void ensureGlContext(int width, int height) {
    if (window == 0) {
        // Keep Mesa's libraries loaded to the end, so that LeakSanitizer can name the driver's
        // own allocations at exit and the suppressions in lsan.supp can match them.
        for (const char* library : {"libGLX_mesa.so.0", "libgallium_dri.so", "swrast_dri.so",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            // The result is ignored, so a library that cannot be loaded is passed over.
            dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
        }
        int argc = 1;
        // glutInit takes a writable argument list, hence local arrays instead of a literal.
        char name[] = "gl_tests";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(width, height);
        window = glutCreateWindow("gl_tests");
        contextWidth = width;
        contextHeight = height;
    }
    glutSetWindow(window);
}

int glContextWidth() {
    return contextWidth;
}
int glContextHeight() {
    return contextHeight;
}

Rgb readBackPixel(int x, int y) {
    unsigned char p[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Rgb{p[0], p[1], p[2]};
}

void endSceneRun(SaverRun& run) {
    deleteSolidLists(run.solids);
    glDeleteTextures(1, &run.scene.envTexture);
    glDeleteTextures(1, &run.scene.marbleTexture);
    glMatrixMode(GL_PROJECTION);
    GLint depth = 0;
    // The depth counts the matrix in use, so a depth of 3 pops twice. Popping at 1 would be a
    // stack underflow error.
    for (glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth); depth > 1; --depth) {
        glPopMatrix();
    }
    glMatrixMode(GL_MODELVIEW);
}
