// The instrument drawn into a real context: where its pieces stand, how finely they are
// tessellated, where the hands point, what it leaves behind; and the shadow and lit passes.
// Geometry is read back through GL feedback mode, which hands over every polygon in window
// coordinates in the order it was drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "hosts/common/frame_loop.h"
#include "core/render/view_setup.h"
#include "platform/fake/fake_clock.h"
#include "platform/gl.h"

#include <GL/freeglut_std.h>
#include "tests/support/gl_context.h"
#include "core/instrument/instrument_model.h"
#include "core/instrument/instrument_motion.h"
#include "core/render/instrument_passes.h"
#include "core/scene/random.h"
#include "core/render/saver_run.h"
#include "core/session.h"
#include "core/scene/scene_state.h"
#include "core/instrument/solids.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

void drawRunInstrument() {
    drawInstrument(run.scene, run.yawFollower, run.pitchFollower, run.solids);
}

constexpr double pi = 3.14159265358979323846;

struct Vec3 {
    double x, y, z;
};

struct Vertex {
    Vec3 window;  // window coordinates, depth in [0, 1]
    double alpha; // alpha of the vertex colour, after lighting
};
using Polygon = std::vector<Vertex>;

// Every polygon that `draw` produces, as feedback mode reports it (culling and clipping
// apply; the tests keep everything inside the view volume).
std::vector<Polygon> capturePolygons(const std::function<void()>& draw) {
    static std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Polygon> polygons;
    EXPECT_GE(used, 0) << "feedback buffer overflow";
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLint>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const auto count = static_cast<int>(buffer[i++]);
        Polygon polygon;
        for (int v = 0; v < count; ++v, i += 7) {
            polygon.push_back(Vertex{{buffer[i], buffer[i + 1], buffer[i + 2]}, buffer[i + 6]});
        }
        polygons.push_back(polygon);
    }
    return polygons;
}

// How many polygons `draw` gives at the origin of a view wide enough to hold all of it.
std::size_t polygonCount(const std::function<void()>& draw) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const std::size_t count = capturePolygons(draw).size();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return count;
}

// The instrument's thirteen solids in drawing order.
enum Piece {
    secondHand,
    minuteHand,
    hourHand,
    gimbalBeadUp,
    gimbalBeadDown,
    gimbalRingOuter,
    gimbalRingInner,
    looseBead,
    horizonRing,
    faceRing,
    baseBall,
    outerRingOuter,
    outerRingInner,
    pieceCount
};

// The polygons of each piece, split by the counts that the same solids give when drawn alone
// with the tessellation of the detail level: `subdivisions` for spheres, sides by rings for
// the tori.
std::vector<std::vector<Polygon>> splitIntoPieces(const std::vector<Polygon>& all, int subdivisions,
                                                  int sides, int rings) {
    // The instrument's own display lists: feedback from a compiled list counts other polygons
    // than the library's immediate draw of the same solid (the pixels are the same).
    const std::size_t cube = polygonCount([] { solidCube(run.solids, 1.0); });
    const std::size_t sphere =
        polygonCount([=] { solidSphere(run.solids, 0.1, subdivisions, subdivisions); });
    const std::size_t torus =
        polygonCount([=] { solidTorus(run.solids, 0.025, 5.0, sides, rings); });
    const std::size_t sizes[pieceCount] = {cube,   cube,  cube,  sphere, sphere, torus, torus,
                                           sphere, torus, torus, sphere, torus,  torus};
    std::vector<std::vector<Polygon>> pieces;
    std::size_t next = 0;
    for (std::size_t size : sizes) {
        if (next + size > all.size()) {
            ADD_FAILURE() << "fewer polygons than thirteen pieces: " << all.size();
            return {};
        }
        pieces.emplace_back(all.begin() + next, all.begin() + next + size);
        next += size;
    }
    EXPECT_EQ(next, all.size()) << "more polygons than thirteen pieces";
    return pieces;
}

// The state the stage pass leaves behind, with which the frame calls the two passes.
void enterPassState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

// An orthographic view of the world straight along -Z, so that window coordinates convert
// back to world coordinates exactly.
constexpr double worldHalfWidth = 8.0;
constexpr double worldBottom = -1.0;
constexpr double worldTop = 13.0;

void useWorldView() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-worldHalfWidth, worldHalfWidth, worldBottom, worldTop, -worldHalfWidth,
            worldHalfWidth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Vec3 windowToWorld(const Vec3& w) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double nx = (w.x - viewport[0]) / viewport[2] * 2 - 1;
    const double ny = (w.y - viewport[1]) / viewport[3] * 2 - 1;
    const double nz = w.z * 2 - 1;
    return Vec3{nx * worldHalfWidth, worldBottom + (ny + 1) / 2 * (worldTop - worldBottom),
                -nz * worldHalfWidth};
}

struct Box {
    Vec3 centre, half;
};

Box worldBounds(const std::vector<Polygon>& polygons) {
    Vec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const Polygon& polygon : polygons) {
        for (const Vertex& v : polygon) {
            const Vec3 p = windowToWorld(v.window);
            lo = Vec3{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
            hi = Vec3{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
        }
    }
    return Box{{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2},
               {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2}};
}

class InstrumentGl : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        run = SaverRun{};
        run.scene.detailLevel = 2;
        seedRandom(run.random, 12345);
        setupView(run, glContextWidth(), glContextHeight());
        // Followers at rest on their targets do not move while the tests draw.
        run.scene.cameraYaw = 0.0f;
        run.scene.cameraPitch = 0.0f;
        run.yawFollower = GimbalFollower{};
        run.pitchFollower = GimbalFollower{};
        setFakeMilliseconds(0);
        setFakeLocalTime(true, LocalTime{0, 0, 0});
        sampleClock(run.scene, frameTimeNow());
        enterPassState();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void TearDown() override {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Later tests of the process start from the clocks and followers of a fresh run.
        setFakeMilliseconds(0);
        setFakeLocalTime(true, LocalTime{0, 0, 0});
        run.yawFollower = GimbalFollower{};
        run.pitchFollower = GimbalFollower{};
    }

    // Holds the instrument facing its camera: both followers resting on the targets.
    void faceTheCamera(float yaw, float pitch) {
        run.scene.cameraYaw = yaw;
        run.scene.cameraPitch = pitch;
        run.yawFollower = GimbalFollower{yaw, false};
        run.pitchFollower = GimbalFollower{pitch, false};
    }
};

struct PieceAt {
    Piece piece;
    Box box;
};

// Centres and half extents in world coordinates; tori are R + 0.025 wide in their plane and
// 0.025 thick across it.
const std::vector<PieceAt> restingPieces = {
    {secondHand, {{0, 8, 0.5}, {0.125, 2, 0.25}}},
    {minuteHand, {{0, 8, 0}, {0.325, 2, 0.25}}},
    {hourHand, {{0, 7, -0.5}, {0.5, 1.5, 0.25}}},
    {gimbalBeadUp, {{0, 11, 0}, {0.1, 0.1, 0.1}}},
    {gimbalBeadDown, {{0, 1, 0}, {0.1, 0.1, 0.1}}},
    {gimbalRingOuter, {{0, 6, 0}, {0.025, 5.075, 5.075}}},
    {gimbalRingInner, {{0, 6, 0}, {0.025, 4.975, 4.975}}},
    {looseBead, {{0, 1, 0}, {0.1, 0.1, 0.1}}},
    {horizonRing, {{0, 6, 0}, {5.025, 0.025, 5.025}}},
    {faceRing, {{0, 6, 0}, {5.025, 5.025, 0.025}}},
    {baseBall, {{0, 0.5, 0}, {0.5, 0.5, 0.5}}},
    {outerRingOuter, {{0, 6, 0}, {5.125, 5.125, 0.025}}},
    {outerRingInner, {{0, 6, 0}, {4.925, 4.925, 0.025}}},
};

TEST_F(InstrumentGl, PiecesStandWhereTheModelPutsThem) {
    struct Case {
        const char* name;
        float pitch, spin;
        std::vector<PieceAt> expected;
    } cases[] = {
        {"at rest, 00:00:00", 0, 0, restingPieces},
        // A quarter turn of the beads: 90 degrees at 30 per unit of spin.
        {"beads a quarter on",
         0,
         3,
         {{gimbalBeadUp, {{-5, 6, 0}, {0.1, 0.1, 0.1}}},
          {gimbalBeadDown, {{5, 6, 0}, {0.1, 0.1, 0.1}}},
          {looseBead, {{0, 6, 5}, {0.1, 0.1, 0.1}}}}},
        // The tilt turns the face about the hub; inside the inner gimbal it acts twice.
        {"tilted by 90",
         90,
         0,
         {{secondHand, {{0, 6.5, -2}, {0.125, 0.25, 2}}},
          {minuteHand, {{0, 6, -2}, {0.325, 0.25, 2}}},
          {hourHand, {{0, 5.5, -1}, {0.5, 0.25, 1.5}}},
          {gimbalBeadUp, {{0, 1, 0}, {0.1, 0.1, 0.1}}},
          {gimbalBeadDown, {{0, 11, 0}, {0.1, 0.1, 0.1}}},
          {gimbalRingOuter, {{0, 6, 0}, {0.025, 5.075, 5.075}}},
          {looseBead, {{0, 6, 5}, {0.1, 0.1, 0.1}}},
          {horizonRing, {{0, 6, 0}, {5.025, 5.025, 0.025}}},
          {faceRing, {{0, 6, 0}, {5.025, 0.025, 5.025}}},
          {baseBall, {{0, 0.5, 0}, {0.5, 0.5, 0.5}}},
          {outerRingOuter, {{0, 6, 0}, {5.125, 5.125, 0.025}}}}},
    };
    glDisable(GL_CULL_FACE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        faceTheCamera(0.0f, c.pitch);
        run.yawFollower.angle = 0.0f;
        run.scene.spinAngle = c.spin;
        useWorldView();
        const auto pieces = splitIntoPieces(capturePolygons(drawRunInstrument), 22,
                                            run.scene.torusSides, run.scene.torusRings);
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(pieceCount));
        for (const PieceAt& at : c.expected) {
            const Box box = worldBounds(pieces[at.piece]);
            // Tessellation rounds the curved pieces a little inside their true extents.
            constexpr double tolerance = 0.01;
            EXPECT_NEAR(box.centre.x, at.box.centre.x, tolerance) << "piece " << at.piece;
            EXPECT_NEAR(box.centre.y, at.box.centre.y, tolerance) << "piece " << at.piece;
            EXPECT_NEAR(box.centre.z, at.box.centre.z, tolerance) << "piece " << at.piece;
            EXPECT_NEAR(box.half.x, at.box.half.x, tolerance) << "piece " << at.piece;
            EXPECT_NEAR(box.half.y, at.box.half.y, tolerance) << "piece " << at.piece;
            EXPECT_NEAR(box.half.z, at.box.half.z, tolerance) << "piece " << at.piece;
        }
    }
}

TEST_F(InstrumentGl, TessellationFollowsTheDetailLevel) {
    // Spheres subdivide by 22 times the detail factor, truncated: 16.5 gives 16, not 17.
    ASSERT_NE(polygonCount([] { glutSolidSphere(0.5, 16, 16); }),
              polygonCount([] { glutSolidSphere(0.5, 17, 17); }));
    struct Case {
        int level, subdivisions, sides, rings;
    } cases[] = {{0, 11, 4, 20}, {1, 16, 5, 30}, {2, 22, 6, 40}};
    glDisable(GL_CULL_FACE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        run = SaverRun{};
        run.scene.detailLevel = c.level;
        setupView(run, glContextWidth(), glContextHeight());
        faceTheCamera(0.0f, 0.0f);
        useWorldView();
        const auto pieces =
            splitIntoPieces(capturePolygons(drawRunInstrument), c.subdivisions, c.sides, c.rings);
        EXPECT_EQ(pieces.size(), static_cast<std::size_t>(pieceCount));
    }
}

TEST_F(InstrumentGl, HandsShowTheTimeToACameraTheFollowersHaveReached) {
    struct Time {
        LocalTime time;
        double second, minute, hour; // clockwise from twelve, degrees
    } times[] = {
        {{0, 0, 0}, 0, 0, 0},
        {{3, 0, 0}, 0, 0, 90},
        {{15, 30, 45}, 270, 180, 105},
        {{23, 59, 10}, 60, 354, 359.5},
    };
    struct Camera {
        float yaw, pitch;
    } cameras[] = {{0, 0}, {170, 90}, {-37, 10}, {725, 160}};

    glDisable(GL_CULL_FACE);
    for (const Camera& camera : cameras) {
        // The camera of the frame: pitch about the hub's height on the projection, yaw alone
        // on the modelview.
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(run.perspective);
        glTranslated(0, -5, -40);
        glTranslated(0, 6, 0);
        glRotatef(camera.pitch, 1, 0, 0);
        glTranslated(0, -6, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(camera.yaw, 0, 1, 0);
        faceTheCamera(camera.yaw, camera.pitch);

        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        Vec3 hub{};
        gluProject(0, 6, 0, modelview, projection, viewport, &hub.x, &hub.y, &hub.z);

        for (const Time& t : times) {
            SCOPED_TRACE(::testing::Message()
                         << "camera " << camera.yaw << "/" << camera.pitch << ", " << t.time.hour
                         << ":" << t.time.minute << ":" << t.time.second);
            setFakeLocalTime(true, t.time);
            sampleClock(run.scene, frameTimeNow());
            const auto pieces = splitIntoPieces(capturePolygons(drawRunInstrument), 22,
                                                run.scene.torusSides, run.scene.torusRings);
            ASSERT_EQ(pieces.size(), static_cast<std::size_t>(pieceCount));
            const double expected[3] = {t.second, t.minute, t.hour};
            double depth[3];
            for (int hand = secondHand; hand <= hourHand; ++hand) {
                double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
                for (const Polygon& polygon : pieces[hand]) {
                    for (const Vertex& v : polygon) {
                        const double c[3] = {v.window.x, v.window.y, v.window.z};
                        for (int k = 0; k < 3; ++k) {
                            lo[k] = std::fmin(lo[k], c[k]);
                            hi[k] = std::fmax(hi[k], c[k]);
                        }
                    }
                }
                const double dx = (lo[0] + hi[0]) / 2 - hub.x; // to the right on the screen
                const double dy = (lo[1] + hi[1]) / 2 - hub.y; // up on the screen
                const double clockwise = std::atan2(dx, dy) * 180 / pi;
                const double off = std::remainder(clockwise - expected[hand], 360.0);
                EXPECT_NEAR(off, 0.0, 2.0) << "hand " << hand << " points at " << clockwise;
                depth[hand] = (lo[2] + hi[2]) / 2;
            }
            EXPECT_LT(depth[secondHand], depth[minuteHand]) << "second hand in front";
            EXPECT_LT(depth[minuteHand], depth[hourHand]);
        }
    }
}

TEST_F(InstrumentGl, HandsTakeTheCallersDiffuseAndTheRestIsLeftAt082) {
    const GLfloat callerDiffuse[][4] = {{1, 1, 1, 1}, {0.2f, 0.3f, 0.4f, 0.5f}};
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    for (const auto& diffuse : callerDiffuse) {
        SCOPED_TRACE(diffuse[3]);
        useWorldView();
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glPushMatrix(); // the shadow pass calls it one level deep
        GLint depthBefore = 0, depthAfter = 0;
        GLdouble before[16], after[16];
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
        glGetDoublev(GL_MODELVIEW_MATRIX, before);

        const auto pieces = splitIntoPieces(capturePolygons(drawRunInstrument), 22,
                                            run.scene.torusSides, run.scene.torusRings);

        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
        glGetDoublev(GL_MODELVIEW_MATRIX, after);
        glPopMatrix();
        EXPECT_EQ(depthAfter, depthBefore);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(after[i], before[i]) << i;
        }
        GLfloat left[4];
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, left);
        EXPECT_FLOAT_EQ(left[0], 1.0f);
        EXPECT_FLOAT_EQ(left[1], 1.0f);
        EXPECT_FLOAT_EQ(left[2], 1.0f);
        EXPECT_FLOAT_EQ(left[3], 0.82f);

        // The lit alpha is the diffuse alpha: the hands show the caller's, the rest 0.82.
        ASSERT_EQ(pieces.size(), static_cast<std::size_t>(pieceCount));
        for (int piece = 0; piece < pieceCount; ++piece) {
            const double alpha = piece <= hourHand ? diffuse[3] : 0.82;
            for (const Polygon& polygon : pieces[piece]) {
                for (const Vertex& v : polygon) {
                    ASSERT_NEAR(v.alpha, alpha, 1e-3) << "piece " << piece;
                }
            }
        }
    }
}

class InstrumentPassesGl : public InstrumentGl {};

// The passes draw the followers as they find them: stepping them is the frame's (frame_gl_test).
TEST_F(InstrumentPassesGl, PassesDrawTheFollowersWithoutSteppingThem) {
    run.scene.cameraYaw = 180.0f; // far from the heading: a step would set the follower off
    run.scene.cameraPitch = 60.0f;
    const float light[4] = {11, 21, 8, 1};
    for (int i = 0; i < 3; ++i) {
        drawShadowPass(run, light);
        drawInstrumentPass(run);
    }
    EXPECT_FALSE(run.yawFollower.seeking);
    EXPECT_EQ(run.yawFollower.angle, 0.0f);
    EXPECT_FALSE(run.pitchFollower.seeking);
    EXPECT_EQ(run.pitchFollower.angle, 0.0f);
}

void expectVector(GLenum what, const GLfloat* got, std::initializer_list<float> want) {
    int i = 0;
    for (float w : want) {
        EXPECT_FLOAT_EQ(got[i], w) << "0x" << std::hex << what << " [" << i << "]";
        ++i;
    }
}

TEST_F(InstrumentPassesGl, PassesSetTheirStatesAndLeaveTheModelviewAsTheyFoundIt) {
    glLoadIdentity();
    glRotatef(33.0f, 0, 1, 0); // the camera yaw
    GLdouble yawOnly[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, yawOnly);
    const auto expectYawOnly = [&] {
        GLdouble now[16];
        GLint depth = 0;
        glGetDoublev(GL_MODELVIEW_MATRIX, now);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(now[i], yawOnly[i]) << i;
        }
    };
    const float light[4] = {11, 21, 8, 1};
    GLfloat v[4];

    for (bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "night");
        run.scene.dayMode = day;
        enterPassState();
        drawShadowPass(run, light);
        expectYawOnly();
        for (GLenum off : {GL_DEPTH_TEST, GL_LIGHTING, GL_TEXTURE_2D}) {
            EXPECT_FALSE(glIsEnabled(off)) << "0x" << std::hex << off;
        }
        // By day every layer blends; by night the black is opaque and the back faces culled.
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, day);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, !day);
        glGetFloatv(GL_CURRENT_COLOR, v);
        expectVector(GL_CURRENT_COLOR, v, {0, 0, 0});
        if (day) {
            EXPECT_FLOAT_EQ(v[3], 0.084245f);
        } else {
            EXPECT_GE(v[3], 1.0f) << "opaque by night";
        }
    }

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, run.scene.marbleTexture);
    drawInstrumentPass(run);
    expectYawOnly();
    for (GLenum on : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_TEXTURE_2D, GL_TEXTURE_GEN_S,
                      GL_TEXTURE_GEN_T, GL_BLEND}) {
        EXPECT_TRUE(glIsEnabled(on)) << "0x" << std::hex << on;
    }
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), run.scene.envTexture);
    ASSERT_NE(run.scene.envTexture, run.scene.marbleTexture);
    glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, v);
    EXPECT_FLOAT_EQ(v[0], 0.196f);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, v);
    expectVector(GL_DIFFUSE, v, {1, 1, 1, 0.82f});
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, v);
    expectVector(GL_SPECULAR, v, {1, 0, 0, 0.8f});
    glGetMaterialfv(GL_FRONT, GL_EMISSION, v);
    expectVector(GL_EMISSION, v, {1, 0.75f, 0.9f, 0.4f});
    glGetMaterialfv(GL_FRONT, GL_SHININESS, v);
    EXPECT_FLOAT_EQ(v[0], 128.0f);
}

// A top view of the floor near the origin: 80 pixels to the unit, world x to the right and
// world -z up. Near the origin fog does not act (it starts 20 units out).
constexpr double viewHalfWidth = 2.0;
constexpr double viewHalfHeight = 1.5;

void lookDownOnTheFloor() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-viewHalfWidth, viewHalfWidth, -viewHalfHeight, viewHalfHeight, -50, 50);
    glRotatef(90.0f, 1, 0, 0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

Rgb floorPixel(double x, double z) {
    const double px = (x / viewHalfWidth + 1) / 2 * glContextWidth();
    const double py = (-z / viewHalfHeight + 1) / 2 * glContextHeight();
    return readBackPixel(static_cast<int>(px), static_cast<int>(py));
}

// A flat, unlit floor of one colour, drawn like the passes before the shadow would leave it.
const GLfloat backdrop[3] = {0.8f, 0.6f, 0.4f};

void drawBackdrop() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColor4f(backdrop[0], backdrop[1], backdrop[2], 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-4, 0, -4);
    glVertex3f(-4, 0, 4);
    glVertex3f(4, 0, 4);
    glVertex3f(4, 0, -4);
    glEnd();
}

TEST_F(InstrumentPassesGl, DayShadowKeeps1Minus0084245PerLayerNightShadowIsBlack) {
    struct Spot {
        const char* what;
        float light[4];
        double x, z;
        int layers; // faces of flattened solids over the spot
    } spots[] = {
        // Light overhead, the plan view: at 00:00:00 the hands stand upright over the ball.
        {"ball alone", {0, 21, 0, 1}, 0.25, 0.35, 2},
        {"ball and hour hand", {0, 21, 0, 1}, 0.25, -0.35, 4},
        {"hour hand alone", {0, 21, 0, 1}, 0.3, -0.6, 2},
        {"open floor", {0, 21, 0, 1}, 1.5, 1.0, 0},
        // Light 0 at phase 0: the ball's centre (0, 0.5, 0) falls toward -x and -z.
        {"ball, slanting light", {11, 21, 8, 1}, -0.5 * 11 / 21, -0.5 * 8 / 21, 2},
        {"beside the slanting shadow", {11, 21, 8, 1}, 0.3, 0.3, 0},
    };
    lookDownOnTheFloor();
    for (bool day : {true, false}) {
        run.scene.dayMode = day;
        for (const Spot& s : spots) {
            SCOPED_TRACE(::testing::Message() << (day ? "day, " : "night, ") << s.what);
            drawBackdrop();
            const Rgb floor = floorPixel(s.x, s.z);
            enterPassState();
            drawShadowPass(run, s.light);
            const Rgb shaded = floorPixel(s.x, s.z);
            if (s.layers == 0) {
                EXPECT_EQ(shaded.r, floor.r);
                EXPECT_EQ(shaded.g, floor.g);
                EXPECT_EQ(shaded.b, floor.b);
            } else if (day) {
                const double keep = std::pow(1 - 0.084245, s.layers);
                const double slack = 0.6 * s.layers; // one rounding to 8 bits per layer
                EXPECT_NEAR(shaded.r, floor.r * keep, slack);
                EXPECT_NEAR(shaded.g, floor.g * keep, slack);
                EXPECT_NEAR(shaded.b, floor.b * keep, slack);
            } else {
                EXPECT_EQ(shaded.r, 0);
                EXPECT_EQ(shaded.g, 0);
                EXPECT_EQ(shaded.b, 0);
            }
        }
    }
}

} // namespace
