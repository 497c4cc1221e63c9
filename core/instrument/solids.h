// The instrument's solids: freeglut's own sphere, torus and cube, built from its geometry code
// alone, without glutInit. Each tessellation is compiled once into a display list of the
// current context and called from then on.
#pragma once

// Radii and size in scene units; the counts as glutSolidSphere, glutSolidTorus take them.
void solidSphere(double radius, int slices, int stacks);
void solidTorus(double innerRadius, double outerRadius, int sides, int rings);
void solidCube(double size);

// Deletes the lists: the next draw of each solid compiles it again. For a new context, whose
// lists are not the old one's.
void forgetSolids();
