// One frame in a real context: matrix stacks, errors, lights, pass states and pixels of the
// floor and the slabs, by day and by night.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "hosts/common/frame_loop.h"
#include "core/render/view_setup.h"
#include "core/render/camera.h"
#include "platform/fake/fake_clock.h"
#include "core/render/frame.h"
#include "core/render/frame_passes.h"
#include "platform/gl.h"
#include "tests/support/gl_context.h"
#include "core/instrument/instrument_motion.h"
#include "core/render/lights.h"
#include "core/scene/random.h"
#include "tests/support/scene_seed.h"
#include "core/session.h"
#include "core/scene/scene_state.h"
#include "core/render/stage.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

constexpr double degrees = M_PI / 180.0;

GLint integer(GLenum what) {
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

// Column-major product a x b.
void multiply(const double a[16], const double b[16], double out[16]) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a[k * 4 + r] * b[c * 4 + k];
            }
            out[c * 4 + r] = sum;
        }
    }
}

void expectMatrixNear(const double actual[16], const double expected[16], double tolerance) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
    }
}

// The pixel onto which the frame just drawn maps a world point.
// The pixel onto which the frame just drawn maps a world point.
Rgb pixelOf(double x, double y, double z) {
    GLdouble modelview[16], projection[16], wx, wy, wz;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_TRUE(gluProject(x, y, z, modelview, projection, viewport, &wx, &wy, &wz));
    const int px = static_cast<int>(std::lround(wx));
    const int py = static_cast<int>(std::lround(wy));
    EXPECT_TRUE(px >= 0 && px < viewport[2] && py >= 0 && py < viewport[3])
        << "(" << x << ", " << y << ", " << z << ") is off screen";
    return readBackPixel(px, py);
}

class Frame : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        run = SaverRun{};
        setFakeMilliseconds(0);
        setFakeLocalTime(true, LocalTime{10, 8, 30});
    }

    // A run's setup, then a camera at a fixed pose: the phase 0 gives the automatic pitch its
    // top of 170 degrees and the pivot the depth `zoom`.
    void start(bool day, float pitch, float yaw, float zoom = -40.0f) {
        seedRandom(run.random, seedGivingDay(day));
        setupView(run, glContextWidth(), glContextHeight());
        ASSERT_EQ(run.scene.dayMode, day);
        while (glGetError() != GL_NO_ERROR) {
        }
        ASSERT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);
        run.animPhaseStarted = true;
        run.scene.animPhase = 0.0;
        run.scene.pitchAccum = pitch - 170.0f;
        run.scene.cameraYaw = yaw;
        run.scene.yawSpeed = 0.0f;
        run.scene.zoom = zoom;
    }

    void TearDown() override {
        // Leave the context as a fresh setup expects it, for whatever test comes next.
        endSceneRun(run);
    }
};

// The camera of the frame: pitch about x through (0, 6, 0), then the pivot to (0, 1, depth).
void cameraMatrix(double pitch, double depth, double out[16]) {
    const double c = std::cos(pitch * degrees), s = std::sin(pitch * degrees);
    const double m[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 1 - 6 * c, depth - 6 * s, 1};
    std::copy(m, m + 16, out);
}

TEST_F(Frame, EveryFrameLeavesTheCameraOnTheProjectionAndTheYawAloneOnTheModelview) {
    start(true, 90.0f, 30.0f);
    run.scene.yawSpeed = 0.5f;
    run.scene.yawVelocity = 5.0f; // reaches the modelview one frame late

    struct Expected {
        double pitch, depth, yaw;
    };
    const double p1 = 0.00482;
    const Expected frames[] = {
        {90, -40, 30.5},
        {80 * std::cos(0.4 * p1) + 10, 20 * std::sin(0.093434 * p1) - 40, 36},
    };
    for (const Expected& e : frames) {
        SCOPED_TRACE(e.yaw);
        renderFrame(run, frameTimeNow());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 2);
        EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);

        double camera[16], expected[16], projection[16];
        cameraMatrix(e.pitch, e.depth, camera);
        multiply(run.perspective, camera, expected);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        expectMatrixNear(projection, expected, 1e-4);

        const double c = std::cos(e.yaw * degrees), s = std::sin(e.yaw * degrees);
        const double yawOnly[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
        double modelview[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        expectMatrixNear(modelview, yawOnly, 1e-5);
    }
    // The perspective of the setup is still underneath.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    double bottom[16];
    glGetDoublev(GL_PROJECTION_MATRIX, bottom);
    glMatrixMode(GL_MODELVIEW);
    expectMatrixNear(bottom, run.perspective, 1e-9);
}

// A run's draws fall as dayMode, yawSpeed, cameraYaw, then the first frame's phase; no later
// frame draws again. Seed 1 gives 41, 18467, 6334, 26500.
TEST_F(Frame, FirstFrameTakesTheFourthDrawAsItsPhaseAndLaterFramesDrawNothing) {
    seedRandom(run.random, 1);
    setupView(run, glContextWidth(), glContextHeight());
    run.animPhaseStarted = false;
    renderFrame(run, frameTimeNow());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(run.scene.animPhase, 26500.0 + animPhaseStep);
    const std::uint32_t afterFirst = randomState(run.random);
    renderFrame(run, frameTimeNow());
    EXPECT_EQ(randomState(run.random), afterFirst);
    EXPECT_EQ(run.scene.animPhase, 26500.0 + animPhaseStep + animPhaseStep);
}

// With the phase at 0 after its advance, the lights take their values at p = 0.
TEST_F(Frame, LightsReadBackUnderTheYawWithTheirColoursUnclamped) {
    start(true, 90.0f, 30.0f);
    run.scene.animPhase = -animPhaseStep;
    renderFrame(run, frameTimeNow());

    struct LightCase {
        GLenum light;
        double x, y, z;
        float diffuse[4], specular[4], attenuation;
    };
    const LightCase cases[] = {
        {GL_LIGHT0, 11, 21, 8, {1.42f, 0.9f, 1.32f, 1}, {1, 0.8f, 1, 1}, 0.001f},
        {GL_LIGHT1, 6, 6, 9, {1.2f, 0.826f, 1.15f, 0.6f}, {1.164f, 0.9426f, 1.1925f, 1}, 0.0002f},
    };
    const double c = std::cos(30 * degrees), s = std::sin(30 * degrees);
    for (const LightCase& l : cases) {
        SCOPED_TRACE(l.light - GL_LIGHT0);
        EXPECT_TRUE(glIsEnabled(l.light));
        GLfloat position[4], diffuse[4], specular[4], ambient[4];
        glGetLightfv(l.light, GL_POSITION, position);
        glGetLightfv(l.light, GL_DIFFUSE, diffuse);
        glGetLightfv(l.light, GL_SPECULAR, specular);
        glGetLightfv(l.light, GL_AMBIENT, ambient);
        // Stored in eye coordinates: the stage position turned by the yaw.
        EXPECT_NEAR(position[0], l.x * c + l.z * s, 1e-4);
        EXPECT_NEAR(position[1], l.y, 1e-4);
        EXPECT_NEAR(position[2], -l.x * s + l.z * c, 1e-4);
        EXPECT_FLOAT_EQ(position[3], 1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(diffuse[i], l.diffuse[i]);
            EXPECT_FLOAT_EQ(specular[i], l.specular[i]);
            EXPECT_FLOAT_EQ(ambient[i], i == 3 ? 1.0f : 0.0f);
        }
    }
    // The instrument pass strengthens light 0's attenuation for itself; the floor and the
    // slabs are lit with these.
    const FrameLights given = setLights(run.scene);
    for (const LightCase& l : cases) {
        GLfloat attenuation = 0;
        glGetLightfv(l.light, GL_LINEAR_ATTENUATION, &attenuation);
        EXPECT_FLOAT_EQ(attenuation, l.attenuation) << l.light - GL_LIGHT0;
    }
    const float stagePosition[4] = {11, 21, 8, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(given.light0.position[i], stagePosition[i]);
    }
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

struct PassState {
    GLenum capability;
    bool floor, stage;
};

// The passes run after a frame has placed the camera, from a state turned the other way, so
// that each state shows what its pass set.
TEST_F(Frame, FloorAndStagePassesSetTheirStatesAndMaterials) {
    const PassState states[] = {
        {GL_DEPTH_TEST, false, true},    {GL_CULL_FACE, true, true},
        {GL_LIGHTING, true, true},       {GL_TEXTURE_2D, false, true},
        {GL_TEXTURE_GEN_S, false, true}, {GL_TEXTURE_GEN_T, false, true},
    };
    for (const bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "night");
        start(day, 90.0f, 0.0f);
        renderFrame(run, frameTimeNow());
        for (const PassState& p : states) {
            p.floor ? glDisable(p.capability) : glEnable(p.capability);
        }
        glBindTexture(GL_TEXTURE_2D, run.scene.envTexture);
        const GLfloat other[4] = {0.3f, 0.2f, 0.1f, 0.5f};
        for (GLenum what : {GL_EMISSION, GL_DIFFUSE, GL_SPECULAR}) {
            glMaterialfv(GL_FRONT, what, other);
        }
        glMaterialf(GL_FRONT, GL_SHININESS, 5);

        for (const bool stage : {false, true}) {
            SCOPED_TRACE(stage ? "stage pass" : "floor pass");
            stage ? drawStagePass(run.scene, run.passes, 0) : drawFloorPass(run.scene, run.passes);
            for (const PassState& p : states) {
                EXPECT_EQ(glIsEnabled(p.capability) == GL_TRUE, stage ? p.stage : p.floor)
                    << std::hex << p.capability;
            }
            EXPECT_FALSE(glIsEnabled(GL_BLEND)) << "their alpha is 1";
            EXPECT_TRUE(glIsEnabled(GL_FOG));
            EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
            EXPECT_EQ(static_cast<std::uint32_t>(integer(GL_TEXTURE_BINDING_2D)),
                      run.scene.marbleTexture);
            EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
            const SurfaceMaterial m = stage ? slabMaterial(day) : floorMaterial(day);
            GLfloat emission[4], diffuse[4], specular[4], shininess = 0;
            glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
            glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
            glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
            glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
            for (int i = 0; i < 4; ++i) {
                EXPECT_FLOAT_EQ(emission[i], m.emission[i]);
                EXPECT_FLOAT_EQ(diffuse[i], m.diffuse[i]);
                EXPECT_FLOAT_EQ(specular[i], m.specular[i]);
            }
            EXPECT_EQ(shininess, 128.0f);
        }
        GLint blendSource = 0, blendDestination = 0, genS = 0, genT = 0;
        glGetIntegerv(GL_BLEND_SRC, &blendSource);
        glGetIntegerv(GL_BLEND_DST, &blendDestination);
        glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &genS);
        glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &genT);
        EXPECT_EQ(blendSource, GL_SRC_ALPHA);
        EXPECT_EQ(blendDestination, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(genS, GL_SPHERE_MAP);
        EXPECT_EQ(genT, GL_SPHERE_MAP);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        TearDown();
    }
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        ma += a[k] / n;
        mb += b[k] / n;
    }
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        ab += (a[k] - ma) * (b[k] - mb);
        aa += (a[k] - ma) * (a[k] - ma);
        bb += (b[k] - mb) * (b[k] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

// How closely the top of slab (i, j) follows the marble: the correlation of a grid of its
// pixels with the texels under them (s along x, t along z), and the mean green of the pixels.
// Only the marble mapped upright gives a high value; lighting alone varies too smoothly.
struct SlabLook {
    double marble;
    double meanGreen;
};

SlabLook lookOfSlab(int i, int j) {
    const int edge = 256;
    std::vector<unsigned char> texels(edge * edge * 4);
    glBindTexture(GL_TEXTURE_2D, run.scene.marbleTexture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // A pixel covers about 16 texels of the 256-texel marble from this distance.
    auto texelNear = [&](double s, double t) {
        double sum = 0;
        for (int dt = -8; dt < 8; ++dt) {
            for (int ds = -8; ds < 8; ++ds) {
                const int column = (static_cast<int>(s * edge) + ds + edge) % edge;
                const int row = (static_cast<int>(t * edge) + dt + edge) % edge;
                sum += texels[(row * edge + column) * 4 + 1];
            }
        }
        return sum / 256;
    };
    std::vector<double> pixels, marble;
    double green = 0;
    for (int a = 0; a < 10; ++a) {
        for (int b = 0; b < 10; ++b) {
            const double s = 0.1 + 0.8 * a / 9, t = 0.1 + 0.8 * b / 9;
            const Rgb p =
                pixelOf(2.32638 * (i - 0.45 + 0.9 * s), -0.16, 2.3328 * (j - 0.45 + 0.9 * t));
            pixels.push_back(p.g);
            marble.push_back(texelNear(s, t));
            green += p.g / 100.0;
        }
    }
    return SlabLook{correlation(pixels, marble), green};
}

// Floor points away from the slabs, and from where the instrument and its shadow will stand.
const double floorPoints[][3] = {{17, 0, 2}, {-17, 0, -2}, {0, 0, 13}};

TEST_F(Frame, FromAboveTheFloorIsWhiteByDayNearBlackByNightAndTheSlabsShowMarble) {
    for (const bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "night");
        run = SaverRun{};
        run.scene.useLargeTextures = true;
        start(day, 90.0f, 0.0f);
        renderFrame(run, frameTimeNow());
        for (const auto& f : floorPoints) {
            SCOPED_TRACE(::testing::Message() << f[0] << " " << f[2]);
            const Rgb p = pixelOf(f[0], f[1], f[2]);
            for (int v : {p.r, p.g, p.b}) {
                if (day) {
                    EXPECT_GE(v, 254); // saturated by its emission; fog has not begun here
                } else {
                    EXPECT_LE(v, 30); // the ambient term and lights weakened by 1/40 normals
                }
            }
        }
        const SlabLook slab = lookOfSlab(4, 3);
        EXPECT_GT(slab.marble, 0.6);
        EXPECT_GT(slab.meanGreen, day ? 120 : 40);
        EXPECT_LT(slab.meanGreen, day ? 235 : 160);
        TearDown();
    }
}

// Enter between two frames: the very next frame draws the floor in the other atmosphere's
// emission, and the instrument's emission stays as it was.
TEST_F(Frame, EnterBetweenTwoFramesChangesTheFloorOfTheVeryNextFrame) {
    start(true, 90.0f, 0.0f);
    for (const bool day : {true, false, true}) {
        SCOPED_TRACE(day ? "day" : "night");
        if (run.scene.dayMode != day) {
            toggleDayNight(run.scene);
        }
        renderFrame(run, frameTimeNow());
        for (const auto& f : floorPoints) {
            SCOPED_TRACE(::testing::Message() << f[0] << " " << f[2]);
            const Rgb p = pixelOf(f[0], f[1], f[2]);
            for (int v : {p.r, p.g, p.b}) {
                if (day) {
                    EXPECT_GE(v, 254);
                } else {
                    EXPECT_LE(v, 30);
                }
            }
        }
        GLfloat emission[4];
        glGetMaterialfv(GL_FRONT, GL_EMISSION, emission);
        const GLfloat instrument[4] = {1, 0.75f, 0.9f, 0.4f};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(emission[i], instrument[i]);
        }
    }
}

std::vector<unsigned char> frameRgb() {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(glContextWidth()) * glContextHeight() *
                                   3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, glContextWidth(), glContextHeight(), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// The landscape the instrument mirrors, as one grey in every texel and level.
void fillLandscape(GLuint texture, unsigned char grey) {
    const std::vector<unsigned char> texels(8 * 8 * 3, grey);
    glBindTexture(GL_TEXTURE_2D, texture);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 8, 8, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
}

// The frame steps the followers once before each instrument pass, whichever passes it draws: a
// frame that leaves a pass out moves them as the whole frame does, and as a step without
// drawing does.
TEST_F(Frame, FollowersStepOnceBeforeEachInstrumentPassWhicheverPassesDraw) {
    start(false, 20.0f, 180.0f); // far from the heading: the yaw follower sets off, then moves
    const SaverRun moment = run;
    SaverRun stepped = moment;
    advanceSceneSteps(stepped, 1);
    ASSERT_TRUE(stepped.yawFollower.seeking);
    ASSERT_FLOAT_EQ(stepped.yawFollower.angle, 180.0f * 0.0194f);
    ASSERT_FALSE(stepped.pitchFollower.seeking); // within 27 degrees of the tilt's target

    const unsigned passSets[] = {allFramePasses, 0u, static_cast<unsigned>(FramePass::shadow),
                                 static_cast<unsigned>(FramePass::instrument)};
    for (unsigned passes : passSets) {
        SCOPED_TRACE(passes);
        const bool beneath = run.perspectiveBeneath; // the context's, kept across the frames
        run = moment;
        run.perspectiveBeneath = beneath;
        run.passes = passes;
        renderFrame(run, frameTimeNow());
        EXPECT_EQ(run.yawFollower.seeking, stepped.yawFollower.seeking);
        EXPECT_EQ(run.yawFollower.angle, stepped.yawFollower.angle);
        EXPECT_EQ(run.pitchFollower.angle, stepped.pitchFollower.angle);
    }
}

// The same night frame twice, the mirrored landscape white, then black: the pixels that differ
// are the lit instrument's. White, its colour never falls below the emission's (1, 0.75, 0.9)
// over the 18 % of what lies behind its translucent rings; black, the mirror leaves it dark.
TEST_F(Frame, LitInstrumentMirrorsTheLandscapeOverItsPinkEmission) {
    start(false, 20.0f, 0.0f); // across the stage, the instrument seen from its side
    const SaverRun moment = run;
    std::vector<unsigned char> frames[2];
    for (int k = 0; k < 2; ++k) {
        run = moment;
        fillLandscape(run.scene.envTexture, k == 0 ? 255 : 0);
        renderFrame(run, frameTimeNow());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        frames[k] = frameRgb();
    }
    const int width = glContextWidth();
    int count = 0;
    double sumX = 0;
    for (std::size_t i = 0; i < frames[0].size(); i += 3) {
        const unsigned char* white = &frames[0][i];
        const unsigned char* black = &frames[1][i];
        if (white[0] == black[0] && white[1] == black[1] && white[2] == black[2]) {
            continue;
        }
        ++count;
        sumX += static_cast<double>((i / 3) % static_cast<std::size_t>(width));
        ASSERT_GE(white[0], 0.82 * 255 - 2) << "pixel " << i / 3;
        ASSERT_GE(white[1], 0.82 * 0.75 * 255 - 2) << "pixel " << i / 3;
        ASSERT_GE(white[2], 0.82 * 0.9 * 255 - 2) << "pixel " << i / 3;
        ASSERT_LE(black[0], 0.18 * 255 + 2) << "pixel " << i / 3;
    }
    EXPECT_GT(count, 300) << count;
    // The instrument stands on the axis the camera looks along.
    EXPECT_NEAR(sumX / count / width, 0.5, 0.05);
}

TEST_F(Frame, FromBelowTheFloorIsCulledAndTheClearColourShowsAroundTheSlabs) {
    start(true, -90.0f, 0.0f);
    renderFrame(run, frameTimeNow());
    const int clear = static_cast<int>(std::lround(daySetupAtmosphere.clearColour[1] * 255));
    for (const auto& f : {std::array<double, 3>{14, 0, 2}, std::array<double, 3>{-14, 0, -2}}) {
        SCOPED_TRACE(f[0]);
        const Rgb p = pixelOf(f[0], f[1], f[2]);
        EXPECT_NEAR(p.r, clear, 1);
        EXPECT_NEAR(p.g, clear, 1);
        EXPECT_NEAR(p.b, clear, 1);
    }
    // The slabs' undersides face this camera and stay drawn.
    const Rgb slab = pixelOf(2.32638 * 4, -0.24, 2.3328 * 3);
    EXPECT_LT(slab.g, clear - 40);
}

// Seen from above, a point 0.3 slab widths right of the centre of slab (i, -3): marble while
// the slab lies flat, floor once it stands on edge.
struct TurnProbe {
    std::uint32_t ms;
    bool turningSlabFlat;
};

TEST_F(Frame, OneSlabTurnsAQuarterTurnPerSecondAboutZ) {
    const TurnProbe probes[] = {
        {0, true}, {1000, false}, {3000, false}, {4000, true}, {6002000, true}};
    for (const TurnProbe& probe : probes) {
        SCOPED_TRACE(probe.ms);
        setFakeMilliseconds(probe.ms);
        start(true, 90.0f, 0.0f, -60.0f);
        renderFrame(run, frameTimeNow());
        const Rgb turning = pixelOf(2.32638 * 1.3, -0.16, 2.3328 * -3);
        const Rgb neighbour = pixelOf(2.32638 * -0.7, -0.16, 2.3328 * -3);
        EXPECT_LT(neighbour.g, 235);
        if (probe.turningSlabFlat) {
            EXPECT_LT(turning.g, 235);
        } else {
            EXPECT_GE(turning.g, 254);
        }
        TearDown();
    }
}

// drawBox through feedback, under an orthographic view turned so that three faces look at the
// viewer. The driver reports each quad as two triangles; every vertex must be white and carry
// the texture coordinates of the box corner at its window position, and the default winding
// must cull exactly the far side.
TEST_F(Frame, DrawBoxEmitsItsFacesInWhiteAndCullingKeepsTheNearSide) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -4, 4);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(30, 1, 0, 0);  // +y tilts toward the viewer
    glRotatef(-40, 0, 1, 0); // and +x
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glColor4f(0.2f, 0.3f, 0.4f, 0.5f);

    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Window position and depth of every face corner, with the face it belongs to.
    struct Corner {
        double x, y, z;
        int face;
        float s, t;
    };
    std::vector<Corner> corners;
    const BoxFaces box = boxFaces(1, 2, 3);
    for (int f = 0; f < 6; ++f) {
        for (const BoxVertex& v : box.faces[f].vertices) {
            Corner c{0, 0, 0, f, v.s, v.t};
            gluProject(v.x, v.y, v.z, modelview, projection, viewport, &c.x, &c.y, &c.z);
            corners.push_back(c);
        }
    }

    for (const bool cull : {false, true}) {
        SCOPED_TRACE(cull ? "culling" : "no culling");
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        std::vector<GLfloat> buffer(1024);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_4D_COLOR_TEXTURE, buffer.data());
        glRenderMode(GL_FEEDBACK);
        drawBox(1, 2, 3);
        const GLint used = glRenderMode(GL_RENDER);
        int triangles[6] = {};
        for (GLint i = 0; i < used;) {
            ASSERT_EQ(buffer[i++], GL_POLYGON_TOKEN);
            ASSERT_EQ(buffer[i++], 3);
            const GLfloat* vertex = &buffer[i];
            i += 3 * 12;
            for (int v = 0; v < 3; ++v) {
                for (int c = 4; c < 8; ++c) {
                    EXPECT_FLOAT_EQ(vertex[v * 12 + c], 1.0f) << "colour of vertex " << v;
                }
            }
            // The face whose corners sit at all three window positions with these texture
            // coordinates (corners are shared by three faces, so all three must agree).
            int face = -1;
            for (int f = 0; f < 6 && face < 0; ++f) {
                int matched = 0;
                for (int v = 0; v < 3; ++v) {
                    const GLfloat* w = vertex + v * 12;
                    for (const Corner& c : corners) {
                        if (c.face == f && std::abs(c.x - w[0]) < 1e-3 &&
                            std::abs(c.y - w[1]) < 1e-3 && std::abs(c.z - w[2]) < 1e-5 &&
                            c.s == w[8] && c.t == w[9]) {
                            ++matched;
                            break;
                        }
                    }
                }
                if (matched == 3) {
                    face = f;
                }
            }
            ASSERT_GE(face, 0) << "a triangle that is no part of any face";
            ++triangles[face];
        }
        for (int f = 0; f < 6; ++f) {
            const bool facesViewer = f == 0 || f == 2 || f == 4; // +y, +x, +z
            EXPECT_EQ(triangles[f], cull && !facesViewer ? 0 : 2) << "face " << f;
        }
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
