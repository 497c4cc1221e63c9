// The planar projection that lays the instrument's shadow on the floor.
#pragma once

// Fills `matrix` (column-major, as glMultMatrixf takes it) with the projection that moves
// every point along the direction (Lx, Ly, Lz) of `lightPosition` onto the floor plane
// y = 0: (x, y, z) goes to (x - y Lx/Ly, 0, z - y Lz/Ly). The position serves as a direction
// from the origin, not as the point the light shines from. Ly must not be 0; light 0 never
// comes below 1.
void shadowMatrix(const float lightPosition[4], float matrix[16]);
