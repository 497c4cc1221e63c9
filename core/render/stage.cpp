// Floor and slabs. No normal renormalisation: the scaled normals dim the floor and the slabs,
// and that dimness is part of the look. Both draw from vertex arrays, each cell and slab under
// its own matrix, and without blending: their alpha is exactly 1, so blending would only cost.
#include "core/render/stage.h"

#include "core/render/frame_passes.h"
#include "platform/gl.h"
#include "core/render/lights.h"
#include "core/scene/scene_state.h"

BoxFaces boxFaces(float hx, float hy, float hz) {
    const float x = hx, y = hy, z = hz;
    return BoxFaces{{
        {{0, 1, 0}, {{0, 0, -x, y, -z}, {0, 1, -x, y, z}, {1, 1, x, y, z}, {1, 0, x, y, -z}}},
        {{0, -1, 0}, {{0, 0, -x, -y, -z}, {1, 0, x, -y, -z}, {1, 1, x, -y, z}, {0, 1, -x, -y, z}}},
        {{1, 0, 0}, {{0, 0, x, -y, -z}, {1, 0, x, y, -z}, {1, 1, x, y, z}, {0, 1, x, -y, z}}},
        {{-1, 0, 0}, {{0, 0, -x, -y, -z}, {0, 1, -x, -y, z}, {1, 1, -x, y, z}, {1, 0, -x, y, -z}}},
        {{0, 0, 1}, {{0, 0, -x, -y, z}, {1, 0, x, -y, z}, {1, 1, x, y, z}, {0, 1, -x, y, z}}},
        {{0, 0, -1}, {{0, 0, -x, -y, -z}, {0, 1, -x, y, -z}, {1, 1, x, y, -z}, {1, 0, x, -y, -z}}},
    }};
}

namespace {

// The 24 corners of a box as the arrays take them: each face's normal at its four corners.
struct BoxArrays {
    GLfloat texCoords[24][2];
    GLfloat normals[24][3];
    GLfloat positions[24][3];
};

BoxArrays boxArrays(float hx, float hy, float hz) {
    const BoxFaces box = boxFaces(hx, hy, hz);
    BoxArrays a{};
    int k = 0;
    for (const BoxFace& face : box.faces) {
        for (const BoxVertex& v : face.vertices) {
            a.texCoords[k][0] = v.s;
            a.texCoords[k][1] = v.t;
            for (int i = 0; i < 3; ++i) {
                a.normals[k][i] = face.normal[i];
            }
            a.positions[k][0] = v.x;
            a.positions[k][1] = v.y;
            a.positions[k][2] = v.z;
            ++k;
        }
    }
    return a;
}

void useBoxArrays(const BoxArrays& a) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, a.positions);
    glNormalPointer(GL_FLOAT, 0, a.normals);
    glTexCoordPointer(2, GL_FLOAT, 0, a.texCoords);
}

void endBoxArrays() {
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

const BoxArrays slab = boxArrays(0.5f, 0.01f, 0.5f);

// One floor cell in its own unit square; the normal is set once for all of them.
const GLfloat floorCell[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};

void drawSlabs(float turnCentiseconds) {
    const float slabTurn = static_cast<float>(0.9 * turnCentiseconds);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    useBoxArrays(slab);
    glPushMatrix();
    glScalef(2.32638f, 2.0f, 2.3328f);
    for (int i = -5; i <= 5; ++i) {
        for (int j = -4; j <= 4; ++j) {
            glPushMatrix();
            glTranslatef(static_cast<float>(i), -0.1f, static_cast<float>(j));
            if (i == 1 && j == -3) {
                glRotatef(slabTurn, 0.0f, 0.0f, 1.0f);
            }
            glScalef(0.9f, 2.0f, 0.9f);
            glDrawArrays(GL_QUADS, 0, 24);
            glPopMatrix();
        }
    }
    glPopMatrix();
    endBoxArrays();
}

} // namespace

void drawBox(float hx, float hy, float hz) {
    const BoxArrays a = boxArrays(hx, hy, hz);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    useBoxArrays(a);
    glDrawArrays(GL_QUADS, 0, 24);
    endBoxArrays();
}

float turnCentisecondsAt(std::uint64_t ms) {
    return static_cast<float>(static_cast<double>(ms % 6000000u) * 0.1);
}

float turnCentisecondsAt(const FrameTime& time) {
    // On a whole millisecond the sum is that millisecond exactly.
    const double ms = static_cast<double>(time.milliseconds % 6000000u) + time.microseconds * 0.001;
    return static_cast<float>(ms * 0.1);
}

void drawFloorPass(const SceneState& scene, unsigned passes) {
    glBindTexture(GL_TEXTURE_2D, scene.marbleTexture);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_BLEND);
    setFloorMaterial(scene);
    if (!drawsPass(passes, FramePass::floor)) {
        return;
    }

    glNormal3f(0.0f, 1.0f, 0.0f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, floorCell);
    glPushMatrix();
    glScalef(40.0f, 40.0f, 40.0f);
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
            glPushMatrix();
            glTranslatef(static_cast<float>(i), 0.0f, static_cast<float>(j));
            glDrawArrays(GL_QUADS, 0, 4);
            glPopMatrix();
        }
    }
    glPopMatrix();
    glDisableClientState(GL_VERTEX_ARRAY);
}

void drawStagePass(const SceneState& scene, unsigned passes, float turnCentiseconds) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    setSlabEmission(scene);

    if (drawsPass(passes, FramePass::stage)) {
        drawSlabs(turnCentiseconds);
    }

    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}
