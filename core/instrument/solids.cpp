#include "core/instrument/solids.h"

#include <vector>

#include "platform/gl.h"

extern "C" {
void gyrolith_glutSolidSphere(double radius, GLint slices, GLint stacks);
void gyrolith_glutSolidTorus(double innerRadius, double outerRadius, GLint sides, GLint rings);
void gyrolith_glutSolidCube(double size);
}

namespace {

enum class Kind { Sphere, Torus, Cube };

// One compiled tessellation: its kind, the radii or size (`size`, and `outer` for a torus) and the
// two counts as freeglut takes them (slices and stacks, sides and rings; none for a cube).
struct Solid {
    Kind kind;
    double size, outer;
    int firstCount, secondCount;
    GLuint list;
};

std::vector<Solid> solids;

// Compiles the solid the first time these exact values are asked for; a handful exist.
template <typename Draw>
void call(Kind kind, double size, double outer, int firstCount, int secondCount, Draw draw) {
    for (const Solid& s : solids) {
        if (s.kind == kind && s.size == size && s.outer == outer && s.firstCount == firstCount &&
            s.secondCount == secondCount) {
            glCallList(s.list);
            return;
        }
    }
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    draw();
    glEndList();
    solids.push_back(Solid{kind, size, outer, firstCount, secondCount, list});
    glCallList(list);
}

} // namespace

void solidSphere(double radius, int slices, int stacks) {
    call(Kind::Sphere, radius, 0.0, slices, stacks,
         [=] { gyrolith_glutSolidSphere(radius, slices, stacks); });
}

void solidTorus(double innerRadius, double outerRadius, int sides, int rings) {
    call(Kind::Torus, innerRadius, outerRadius, sides, rings,
         [=] { gyrolith_glutSolidTorus(innerRadius, outerRadius, sides, rings); });
}

void solidCube(double size) {
    call(Kind::Cube, size, 0.0, 0, 0, [=] { gyrolith_glutSolidCube(size); });
}

void forgetSolids() {
    for (const Solid& s : solids) {
        glDeleteLists(s.list, 1);
    }
    solids.clear();
}
