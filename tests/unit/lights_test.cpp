// The two lights at fixed phases, the bounds of light 0's height, and the stage materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/render/lights.h"

namespace {

// Checks the light vectors that lightsAtPhase computes from a single phase number, and the
// materials of floor and slabs by day and night. Expected vectors are held in Vec4 and compared
// component by component through expectVec. Two fixed phases pin the values themselves, while a
// long sweep over many phases bounds where light 0 can be.
struct Vec4 {
    float v[4];
};

// The pointer carries no length, so actual must have at least four floats behind it. The tolerance
// is absolute: near 21 neighbouring floats lie about 1.9e-6 apart, so a single step off is all it
// allows there.
void expectVec(const float* actual, const Vec4& expected, const char* what) {
    SCOPED_TRACE(what);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual[i], expected.v[i], 2e-6) << "component " << i;
    }
}

// The rows below fill these fields by position, so a new or moved field has to change in each row
// as well.
struct PhaseCase {
    double p;
    Vec4 pos0, diffuse0, specular0, pos1, diffuse1, specular1;
};

// The p = 100 row was worked out apart from this program.
const PhaseCase phaseCases[] = {
    {0.0,
     {{11, 21, 8, 1}},
     {{1.42f, 0.9f, 1.32f, 1}},
     {{1, 0.8f, 1, 1}},
     {{6, 6, 9, 1}},
     {{1.2f, 0.826f, 1.15f, 0.6f}},
     {{0.964f + 0.2f, 0.9426f, 0.9425f + 0.25f, 1}}},
    {100.0,
     {{7.6917589f, 4.5781094f, -2.4432523f, 1}},
     {{0.6475900f, 0.9592704f, 0.7252183f, 1}},
     {{0.6321857f, 0.8282240f, 0.7167706f, 1}},
     {{-0.4366121f, 0.0379822f, 6.9178204f, 1}},
     {{0.6222155f, 0.5010105f, 0.6543450f, 0.6f}},
     {{0.7961857f, 0.9778800f, 0.8384633f, 1}}},
};

TEST(Lights, VectorsAtFixedPhases) {
    for (const PhaseCase& c : phaseCases) {
        SCOPED_TRACE(c.p);
        const FrameLights l = lightsAtPhase(c.p);
        expectVec(l.light0.position, c.pos0, "light 0 position");
        expectVec(l.light0.diffuse, c.diffuse0, "light 0 diffuse");
        expectVec(l.light0.specular, c.specular0, "light 0 specular");
        expectVec(l.light1.position, c.pos1, "light 1 position");
        expectVec(l.light1.diffuse, c.diffuse1, "light 1 diffuse");
        expectVec(l.light1.specular, c.specular1, "light 1 specular");
    }
}

// The shadow divides by light 0's height, so it must never come near zero.
TEST(Lights, LightZeroStaysWithinItsBox) {
    // Both start beyond the range checked at the end, so the first sample replaces them.
    float lowest = 100, highest = -100;
    // The phases run up to about 14620, and the samples must be dense enough to come within 0.01
    // of both extremes, as the checks after the loop demand.
    for (int k = 0; k < 200000; ++k) {
        const double p = k * 0.0731;
        const FrameLights l = lightsAtPhase(p);
        const float* pos = l.light0.position;
        lowest = std::min(lowest, pos[1]);
        highest = std::max(highest, pos[1]);
        ASSERT_LE(std::abs(pos[0]), 11.0f) << p;
        ASSERT_GE(pos[2], -10.0f) << p;
        ASSERT_LE(pos[2], 8.0f) << p;
    }
    // Each extreme is checked from both sides. The height may not fall below 1 but must get under
    // 1.01, so a light that only hovers in mid-range fails too.
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LT(lowest, 1.01f);
    EXPECT_LE(highest, 21.0f);
    EXPECT_GT(highest, 20.99f);
}

struct MaterialCase {
    const char* name;
    // A pointer to a function taking the day flag lets floor and slabs go through the same checks.
    SurfaceMaterial (*material)(bool);
    bool day;
    Vec4 emission;
};

// Only the emission depends on the day flag, and at night just its colour drops to zero: alpha
// stays 1 for the floor and 0.8 for the slabs. Diffuse, specular and shininess are the same in all
// four cases.
TEST(Lights, FloorAndSlabMaterialsByDayAndNight) {
    const MaterialCase cases[] = {
        {"floor by day", floorMaterial, true, {{1, 1, 1, 1}}},
        {"floor by night", floorMaterial, false, {{0, 0, 0, 1}}},
        {"slabs by day", slabMaterial, true, {{0.5324f, 0.5324f, 0.5324f, 0.8f}}},
        {"slabs by night", slabMaterial, false, {{0, 0, 0, 0.8f}}},
    };
    for (const MaterialCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceMaterial m = c.material(c.day);
        expectVec(m.emission, c.emission, "emission");
        expectVec(m.diffuse, {{0.8f, 0.8f, 0.8f, 1}}, "diffuse");
        expectVec(m.specular, {{0.48f, 0.48f, 0.48f, 0.8f}}, "specular");
        EXPECT_EQ(m.shininess, 128.0f);
    }
}

} // namespace
