// The instrument's solids: freeglut's own sphere, torus and cube, built from its geometry code
// alone, without glutInit. Each tessellation is compiled once into a display list of the
// current context and called from then on; the lists belong to that context, so they are kept
// in the run that draws there (SaverRun::solids), not in the process.
#pragma once

// The lists compiled so far, each with the values it was made for. A run needs a handful (its
// detail level fixes the counts); should more ever be asked for, the rest are drawn directly,
// which gives the same triangles.
struct SolidLists {
    enum class Kind { Sphere, Torus, Cube };
    struct Solid {
        Kind kind;
        double size, outer;          // radius or size, and a torus' outer radius; scene units
        int firstCount, secondCount; // as freeglut takes them: slices and stacks, sides and rings
        unsigned list;
    };
    static constexpr int capacity = 32;
    Solid solids[capacity];
    int count = 0;
};

// Radii and size in scene units; the counts as glutSolidSphere, glutSolidTorus take them.
void solidSphere(SolidLists& lists, double radius, int slices, int stacks);
void solidTorus(SolidLists& lists, double innerRadius, double outerRadius, int sides, int rings);
void solidCube(SolidLists& lists, double size);

// Deletes the lists of the current context and empties `lists`: for a run started afresh on a
// context that goes on.
void deleteSolidLists(SolidLists& lists);
