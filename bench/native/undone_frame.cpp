#include "undone_frame.h"

#include <cstring>

#include "frame.h"
#include "gl.h"

extern "C" {
void gyrolith_glutSolidSphere(double radius, GLint slices, GLint stacks);
void gyrolith_glutSolidTorus(double innerRadius, double outerRadius, GLint sides, GLint rings);
void gyrolith_glutSolidCube(double size);
}

namespace {

const struct {
    const char* name;
    Undone undone;
} changes[] = {{"nothing", Undone::Nothing},      {"lists", Undone::Lists},
               {"arrays", Undone::Arrays},        {"blending", Undone::Blending},
               {"culling", Undone::Culling},      {"state-calls", Undone::StateCalls},
               {"everything", Undone::Everything}};

bool directSolids = false;
bool immediateQuads = false;
bool blendingKept = false;
bool shadowBothFaces = false;
bool inShadowPass = false;

// What the core's array calls set, so that a quad draw can be replayed vertex by vertex.
struct ArrayState {
    bool enabled = false;
    const GLfloat* data = nullptr;
};
ArrayState vertexArray, normalArray, texCoordArray;

ArrayState* arrayOf(GLenum array) {
    switch (array) {
    case GL_VERTEX_ARRAY:
        return &vertexArray;
    case GL_NORMAL_ARRAY:
        return &normalArray;
    case GL_TEXTURE_COORD_ARRAY:
        return &texCoordArray;
    default:
        return nullptr;
    }
}

// The stage's quads as it drew them before its arrays: the face's normal where it changes, then
// each corner's texture coordinate and position.
void drawQuadsImmediately(GLint first, GLsizei count) {
    glBegin(GL_QUADS);
    const GLfloat* lastNormal = nullptr;
    for (GLint k = first; k < first + count; ++k) {
        if (normalArray.enabled) {
            const GLfloat* n = normalArray.data + 3 * k;
            if (lastNormal == nullptr || std::memcmp(n, lastNormal, 3 * sizeof(GLfloat)) != 0) {
                glNormal3fv(n);
                lastNormal = n;
            }
        }
        if (texCoordArray.enabled) {
            glTexCoord2fv(texCoordArray.data + 2 * k);
        }
        glVertex3fv(vertexArray.data + 3 * k);
    }
    glEnd();
}

} // namespace

// The wrapped calls (-Wl,--wrap=NAME): __real_NAME is the core's own.
extern "C" {
void __real_glEnable(GLenum cap);
void __real_glDisable(GLenum cap);
void __real_glEnableClientState(GLenum array);
void __real_glDisableClientState(GLenum array);
void __real_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void __real_glNormalPointer(GLenum type, GLsizei stride, const void* pointer);
void __real_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);

void __wrap_glEnable(GLenum cap) {
    if (cap == GL_CULL_FACE && inShadowPass && shadowBothFaces) {
        __real_glDisable(cap);
        return;
    }
    __real_glEnable(cap);
}

void __wrap_glDisable(GLenum cap) {
    if (cap == GL_BLEND && blendingKept) {
        return;
    }
    __real_glDisable(cap);
}

void __wrap_glEnableClientState(GLenum array) {
    if (ArrayState* a = arrayOf(array)) {
        a->enabled = true;
    }
    __real_glEnableClientState(array);
}

void __wrap_glDisableClientState(GLenum array) {
    if (ArrayState* a = arrayOf(array)) {
        a->enabled = false;
    }
    __real_glDisableClientState(array);
}

// The stage gives tightly packed floats, three a position and a normal, two a texel.
void __wrap_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    vertexArray.data = static_cast<const GLfloat*>(pointer);
    __real_glVertexPointer(size, type, stride, pointer);
}

void __wrap_glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    normalArray.data = static_cast<const GLfloat*>(pointer);
    __real_glNormalPointer(type, stride, pointer);
}

void __wrap_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    texCoordArray.data = static_cast<const GLfloat*>(pointer);
    __real_glTexCoordPointer(size, type, stride, pointer);
}

// Only the stage draws quads; freeglut's solids draw triangles.
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (mode == GL_QUADS && immediateQuads) {
        drawQuadsImmediately(first, count);
        return;
    }
    __real_glDrawArrays(mode, first, count);
}
}

// The core's C++ functions by their linker names.
extern "C" {
void __real__Z11solidSpheredii(double radius, int slices, int stacks);
void __real__Z10solidTorusddii(double innerRadius, double outerRadius, int sides, int rings);
void __real__Z9solidCubed(double size);
void __real__Z14drawShadowPassPKf(const float lightZeroPosition[4]);

void __wrap__Z11solidSpheredii(double radius, int slices, int stacks) {
    if (directSolids) {
        gyrolith_glutSolidSphere(radius, slices, stacks);
    } else {
        __real__Z11solidSpheredii(radius, slices, stacks);
    }
}

void __wrap__Z10solidTorusddii(double innerRadius, double outerRadius, int sides, int rings) {
    if (directSolids) {
        gyrolith_glutSolidTorus(innerRadius, outerRadius, sides, rings);
    } else {
        __real__Z10solidTorusddii(innerRadius, outerRadius, sides, rings);
    }
}

void __wrap__Z9solidCubed(double size) {
    if (directSolids) {
        gyrolith_glutSolidCube(size);
    } else {
        __real__Z9solidCubed(size);
    }
}

void __wrap__Z14drawShadowPassPKf(const float lightZeroPosition[4]) {
    inShadowPass = true;
    __real__Z14drawShadowPassPKf(lightZeroPosition);
    inShadowPass = false;
}
}

bool undoneNamed(const char* name, Undone& undone) {
    for (const auto& c : changes) {
        if (std::strcmp(c.name, name) == 0) {
            undone = c.undone;
            return true;
        }
    }
    return false;
}

const char* undoneName(Undone undone) {
    for (const auto& c : changes) {
        if (c.undone == undone) {
            return c.name;
        }
    }
    return "?";
}

void startUndoing(Undone undone) {
    const bool all = undone == Undone::Everything;
    directSolids = all || undone == Undone::Lists;
    immediateQuads = all || undone == Undone::Arrays;
    blendingKept = all || undone == Undone::Blending;
    shadowBothFaces = all || undone == Undone::Culling;
    if (blendingKept) {
        // Blending was on from the frame's start, as the passes after the floor expect it.
        __real_glEnable(GL_BLEND);
    }
    if (all || undone == Undone::StateCalls) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        GLint depth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    }
}

void stopUndoing() {
    directSolids = immediateQuads = blendingKept = shadowBothFaces = false;
}

void renderFrameUndoing(Undone undone) {
    startUndoing(undone);
    renderFrame();
    stopUndoing();
}
