// Floor and slabs. No normal renormalisation: the scaled normals dim the floor and the slabs,
// and that dimness is part of the look.
#include "stage.h"

#include "gl.h"
#include "lights.h"
#include "scene_state.h"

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

void drawBox(float hx, float hy, float hz) {
    const BoxFaces box = boxFaces(hx, hy, hz);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    for (const BoxFace& face : box.faces) {
        glNormal3fv(face.normal);
        for (const BoxVertex& v : face.vertices) {
            glTexCoord2f(v.s, v.t);
            glVertex3f(v.x, v.y, v.z);
        }
    }
    glEnd();
}

float turnTimeAt(std::uint32_t ms) {
    return static_cast<float>((ms % 6000000u) * 0.1);
}

void drawFloorPass() {
    glBindTexture(GL_TEXTURE_2D, scene.marbleTexture);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    setFloorMaterial();

    glPushMatrix();
    glScalef(40.0f, 40.0f, 40.0f);
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
            glPushMatrix();
            glTranslatef(static_cast<float>(i), 0.0f, static_cast<float>(j));
            glBegin(GL_QUADS);
            glNormal3f(0.0f, 1.0f, 0.0f);
            glVertex3f(0.0f, 0.0f, 0.0f);
            glVertex3f(0.0f, 0.0f, 1.0f);
            glVertex3f(1.0f, 0.0f, 1.0f);
            glVertex3f(1.0f, 0.0f, 0.0f);
            glEnd();
            glPopMatrix();
        }
    }
    glPopMatrix();
}

void drawStagePass(float turnTime) {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    setSlabEmission();

    const float slabTurn = static_cast<float>(0.9 * turnTime);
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
            drawBox(0.5f, 0.01f, 0.5f);
            glPopMatrix();
        }
    }
    glPopMatrix();

    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}
