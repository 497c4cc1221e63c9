#include "core/instrument/solids.h"

#include "platform/gl.h"

extern "C" {
void gyrolith_glutSolidSphere(double radius, GLint slices, GLint stacks);
void gyrolith_glutSolidTorus(double innerRadius, double outerRadius, GLint sides, GLint rings);
void gyrolith_glutSolidCube(double size);
}

namespace {

using Kind = SolidLists::Kind;

// Compiles the solid the first time these exact values are asked for.
template <typename Draw>
void call(SolidLists& lists, Kind kind, double size, double outer, int firstCount, int secondCount,
          Draw draw) {
    for (int i = 0; i < lists.count; ++i) {
        const SolidLists::Solid& s = lists.solids[i];
        if (s.kind == kind && s.size == size && s.outer == outer && s.firstCount == firstCount &&
            s.secondCount == secondCount) {
            glCallList(s.list);
            return;
        }
    }
    if (lists.count == SolidLists::capacity) {
        draw();
        return;
    }
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    draw();
    glEndList();
    lists.solids[lists.count++] =
        SolidLists::Solid{kind, size, outer, firstCount, secondCount, list};
    glCallList(list);
}

} // namespace

void solidSphere(SolidLists& lists, double radius, int slices, int stacks) {
    call(lists, Kind::Sphere, radius, 0.0, slices, stacks,
         [=] { gyrolith_glutSolidSphere(radius, slices, stacks); });
}

void solidTorus(SolidLists& lists, double innerRadius, double outerRadius, int sides, int rings) {
    call(lists, Kind::Torus, innerRadius, outerRadius, sides, rings,
         [=] { gyrolith_glutSolidTorus(innerRadius, outerRadius, sides, rings); });
}

void solidCube(SolidLists& lists, double size) {
    call(lists, Kind::Cube, size, 0.0, 0, 0, [=] { gyrolith_glutSolidCube(size); });
}

void deleteSolidLists(SolidLists& lists) {
    for (int i = 0; i < lists.count; ++i) {
        glDeleteLists(lists.solids[i].list, 1);
    }
    lists.count = 0;
}
