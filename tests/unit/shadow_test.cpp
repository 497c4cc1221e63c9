// The projection that flattens the instrument onto the floor.
#include <gtest/gtest.h>

#include "core/render/shadow.h"

namespace {

// Multiplies points by the matrix from shadowMatrix and checks where they land on the floor, the
// plane y = 0. One test pins the sixteen elements for a single light, the other checks the
// geometry for several lights and points. Both go through project(), which works in double
// although the matrix is float.
struct Point {
    double x, y, z;
};

// Applies a column-major matrix to (x, y, z, 1), dividing by w.
Point project(const float m[16], Point p) {
    const double x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const double y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const double z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const double w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return Point{x / w, y / w, z / w};
}

TEST(ShadowMatrix, LightAtPhaseZeroPutsTheHubsShadowWhereTheDirectionSays) {
    const float light[4] = {11, 21, 8, 1}; // light 0 at animPhase 0
    float m[16];
    shadowMatrix(light, m);
    // Column-major, so elements 4 and 6 are what y adds to x and z: -Lx/Ly and -Lz/Ly.
    const float expected[16] = {1, 0, 0, 0, -11.0f / 21, 0, -8.0f / 21, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(m[i], expected[i]) << "m" << i;
    }
    // At height 6 the shift is 6 / 21 of the light's direction: x = -6 * 11 / 21, about -3.14.
    const Point hub = project(m, Point{0, 6, 0});
    EXPECT_NEAR(hub.x, -66.0 / 21, 1e-6);
    EXPECT_EQ(hub.y, 0.0);
    EXPECT_NEAR(hub.z, -48.0 / 21, 1e-6);
}

TEST(ShadowMatrix, EveryPointLandsOnTheFloorAlongTheLightDirection) {
    const float lights[][4] = {{11, 21, 8, 1}, {-11, 1, -10, 1}, {0, 7, 0, 1}, {3.5f, 12, -2, 1}};
    // The last point lies below the floor, where t is negative and the shift goes towards the
    // light's side.
    const Point points[] = {{0, 0, 0}, {4, 0, -3}, {0, 6, 0}, {-2, 11.1, 5}, {1, -0.5, 1}};
    for (const auto& light : lights) {
        float m[16];
        shadowMatrix(light, m);
        for (const Point& p : points) {
            const Point s = project(m, p);
            EXPECT_EQ(s.y, 0.0);
            // The move from p to its shadow is parallel to (Lx, Ly, Lz).
            const double t = p.y / light[1];
            EXPECT_NEAR(s.x, p.x - t * light[0], 1e-5);
            EXPECT_NEAR(s.z, p.z - t * light[2], 1e-5);
            if (p.y == 0) {
                EXPECT_NEAR(s.x, p.x, 1e-12) << "points on the floor stay put";
                EXPECT_NEAR(s.z, p.z, 1e-12);
            }
            if (light[0] == 0 && light[2] == 0) {
                EXPECT_EQ(s.x, p.x) << "a light overhead gives the plan view";
                EXPECT_EQ(s.z, p.z);
            }
        }
    }
}

} // namespace
