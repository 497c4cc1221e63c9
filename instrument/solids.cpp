#include "solids.h"

#include <vector>

#include "gl.h"

extern "C" {
void gyrolith_glutSolidSphere(double radius, GLint slices, GLint stacks);
void gyrolith_glutSolidTorus(double innerRadius, double outerRadius, GLint sides, GLint rings);
void gyrolith_glutSolidCube(double size);
}

namespace {

enum class Kind { Sphere, Torus, Cube };

struct Solid {
    Kind kind;
    double a, b;
    int m, n;
    GLuint list;
};

std::vector<Solid> solids;

// Compiles the solid the first time these exact values are asked for; a handful exist.
template <typename Draw> void call(Kind kind, double a, double b, int m, int n, Draw draw) {
    for (const Solid& s : solids) {
        if (s.kind == kind && s.a == a && s.b == b && s.m == m && s.n == n) {
            glCallList(s.list);
            return;
        }
    }
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    draw();
    glEndList();
    solids.push_back(Solid{kind, a, b, m, n, list});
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
