/* What freeglut's geometry file needs from the rest of freeglut, and no more: the solids are
 * built without glutInit, so none of its start-up runs (timer resolution, registry, serial
 * port, ending the process). Every shape takes the OpenGL 1.1 path that freeglut chooses for a
 * window without vertex attributes, and the public names are renamed so that they never meet
 * a whole freeglut linked beside them. */
#ifndef GYROLITH_FG_INTERNAL_H
#define GYROLITH_FG_INTERNAL_H

#include <stdlib.h>

#define glutSolidSphere gyrolith_glutSolidSphere
#define glutWireSphere gyrolith_glutWireSphere
#define glutSolidCone gyrolith_glutSolidCone
#define glutWireCone gyrolith_glutWireCone
#define glutSolidCylinder gyrolith_glutSolidCylinder
#define glutWireCylinder gyrolith_glutWireCylinder
#define glutSolidTorus gyrolith_glutSolidTorus
#define glutWireTorus gyrolith_glutWireTorus
#define glutSolidCube gyrolith_glutSolidCube
#define glutWireCube gyrolith_glutWireCube
#define glutSolidSierpinskiSponge gyrolith_glutSolidSierpinskiSponge
#define glutWireSierpinskiSponge gyrolith_glutWireSierpinskiSponge
#define glutSolidDodecahedron gyrolith_glutSolidDodecahedron
#define glutWireDodecahedron gyrolith_glutWireDodecahedron
#define glutSolidIcosahedron gyrolith_glutSolidIcosahedron
#define glutWireIcosahedron gyrolith_glutWireIcosahedron
#define glutSolidOctahedron gyrolith_glutSolidOctahedron
#define glutWireOctahedron gyrolith_glutWireOctahedron
#define glutSolidRhombicDodecahedron gyrolith_glutSolidRhombicDodecahedron
#define glutWireRhombicDodecahedron gyrolith_glutWireRhombicDodecahedron
#define glutSolidTetrahedron gyrolith_glutSolidTetrahedron
#define glutWireTetrahedron gyrolith_glutWireTetrahedron
#define fghDrawGeometryWire gyrolith_fghDrawGeometryWire
#define fghDrawGeometrySolid gyrolith_fghDrawGeometrySolid
#define fghGenerateCone gyrolith_fghGenerateCone
#define fghGenerateCylinder gyrolith_fghGenerateCylinder
#define fghGenerateTorus gyrolith_fghGenerateTorus

/* No window: the geometry draws through client arrays, as freeglut does by default. */
typedef struct {
    struct {
        GLint attribute_v_coord, attribute_v_normal, attribute_v_texture;
    } Window;
    struct {
        GLboolean VisualizeNormals;
    } State;
} SFG_Window;

static const struct { SFG_Window* CurrentWindow; } fgStructure = {NULL};

static const struct { GLboolean HasOpenGL20; } fgState = {GL_FALSE};

#define FREEGLUT_EXIT_IF_NOT_INITIALISED(name)

/* Only a failed allocation of a few kilobytes gets here, and freeglut's caller goes on as if
 * this never returned. */
#define fgError(...) abort()
#define fgWarning(...) ((void)0)

void fghDrawGeometryWire(GLfloat* vertices, GLfloat* normals, GLsizei numVertices,
                         GLushort* vertIdxs, GLsizei numParts, GLsizei numVertPerPart,
                         GLenum vertexMode, GLushort* vertIdxs2, GLsizei numParts2,
                         GLsizei numVertPerPart2);
void fghDrawGeometrySolid(GLfloat* vertices, GLfloat* normals, GLfloat* textcs, GLsizei numVertices,
                          GLushort* vertIdxs, GLsizei numParts, GLsizei numVertIdxsPerPart);
void fghGenerateCone(GLfloat base, GLfloat height, GLint slices, GLint stacks, GLfloat** vertices,
                     GLfloat** normals, int* nVert);
void fghGenerateCylinder(GLfloat radius, GLfloat height, GLint slices, GLint stacks,
                         GLfloat** vertices, GLfloat** normals, int* nVert);
void fghGenerateTorus(double dInnerRadius, double dOuterRadius, GLint nSides, GLint nRings,
                      GLfloat** vertices, GLfloat** normals, int* nVert);

#endif
