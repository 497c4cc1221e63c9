// Setup of a run in a real context: projection, fog and clear state, textures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/render/view_setup.h"
#include "platform/common/embedded_pictures.h"
#include "platform/gl.h"
#include "tests/support/gl_context.h"
#include "core/scene/random.h"
#include "tests/support/scene_seed.h"
#include "core/render/saver_run.h"
#include "core/scene/scene_state.h"
#include "core/render/texture.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

void expectFog(const float colour[4], float start, float end) {
    GLfloat clear[4], fog[4], fogStart = 0, fogEnd = 0, density = 0;
    GLint mode = 0;
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetFloatv(GL_FOG_COLOR, fog);
    glGetFloatv(GL_FOG_START, &fogStart);
    glGetFloatv(GL_FOG_END, &fogEnd);
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetIntegerv(GL_FOG_MODE, &mode);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(clear[i], colour[i]);
        EXPECT_FLOAT_EQ(fog[i], colour[i]);
    }
    EXPECT_FLOAT_EQ(clear[3], 1.0f);
    EXPECT_FLOAT_EQ(fog[3], 1.0f);
    EXPECT_FLOAT_EQ(fogStart, start);
    EXPECT_FLOAT_EQ(fogEnd, end);
    EXPECT_FLOAT_EQ(density, 1.0f);
    EXPECT_EQ(mode, GL_LINEAR);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
}

class SceneSetupGl : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        run = SaverRun{};
        glMatrixMode(GL_MODELVIEW);
    }
};

TEST_F(SceneSetupGl, DayStartThenTogglesThroughNightAndBack) {
    seedRandom(run.random, seedGivingDay(true));
    setupView(run, 1024, 768);
    ASSERT_TRUE(run.scene.dayMode);
    expectFog(daySetupAtmosphere.clearColour, 20, 90);

    toggleDayNight(run.scene);
    EXPECT_FALSE(run.scene.dayMode);
    expectFog(nightAtmosphere.clearColour, 60, 110);

    toggleDayNight(run.scene);
    EXPECT_TRUE(run.scene.dayMode);
    const float toggleDay[4] = {0.944f, 0.946f, 0.943f, 1};
    expectFog(toggleDay, 20, 90);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneSetupGl, NightStartLeavesTheStateTheFrameReliesOn) {
    seedRandom(run.random, seedGivingDay(false));
    setupView(run, 1280, 1024);
    ASSERT_FALSE(run.scene.dayMode);
    expectFog(nightAtmosphere.clearColour, 60, 110);

    GLint depth = 0, mode = 0, bound = 0, viewport[4] = {};
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), run.scene.marbleTexture);
    EXPECT_NE(run.scene.envTexture, run.scene.marbleTexture);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 1024);

    // gluPerspective(40, 1.25, 1, 500): m[0] = f / aspect, m[5] = f with f = cot(20 degrees).
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    const double f = 1.0 / std::tan(20.0 * M_PI / 180.0);
    EXPECT_NEAR(m[5], f, 1e-6);
    EXPECT_NEAR(m[0], f / 1.25, 1e-6);
    EXPECT_NEAR(m[10], -(501.0 / 499.0), 1e-6);
    for (int i = 0; i < 16; ++i) {
        EXPECT_DOUBLE_EQ(run.perspective[i], m[i]);
    }
}

// The perspective takes the screen's width over its height as its aspect, the viewport the
// whole screen.
TEST_F(SceneSetupGl, PerspectiveTakesTheAspectOfTheScreen) {
    struct AspectCase {
        int width, height;
        float aspect;
    };
    const AspectCase cases[] = {
        {1024, 768, 4.0f / 3.0f}, {1280, 1024, 1.25f}, {1920, 1080, 16.0f / 9.0f}};
    const double f = 1.0 / std::tan(20.0 * M_PI / 180.0);
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        run = SaverRun{};
        seedRandom(run.random, 1);
        setupView(run, c.width, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], c.width);
        EXPECT_EQ(viewport[3], c.height);
        GLdouble m[16];
        glGetDoublev(GL_PROJECTION_MATRIX, m);
        EXPECT_NEAR(m[0], f / c.aspect, 1e-6);
        EXPECT_NEAR(m[5], f, 1e-6);
        GLuint names[2] = {run.scene.envTexture, run.scene.marbleTexture};
        glDeleteTextures(2, names);
    }
}

// A run draws dayMode, then yawSpeed, then cameraYaw, in that order from the one generator.
TEST_F(SceneSetupGl, RandomDrawsFallInTheirOrder) {
    for (std::uint32_t seed : {1u, 2u, 77u, 123456u}) {
        SCOPED_TRACE(seed);
        seedRandom(run.random, seed);
        const int dayDraw = nextRandom(run.random);
        const int speedDraw = nextRandom(run.random);
        const int yawDraw = nextRandom(run.random);
        run = SaverRun{};
        seedRandom(run.random, seed);
        setupView(run, 320, 240);
        EXPECT_EQ(run.scene.dayMode, dayDraw % 2 == 1);
        EXPECT_FLOAT_EQ(run.scene.yawSpeed, static_cast<float>((speedDraw % 100 - 50) * 0.0019));
        EXPECT_EQ(run.scene.cameraYaw, static_cast<float>(160 + yawDraw % 40));
        EXPECT_EQ(run.scene.zoom, -40.0f);
        GLuint names[2] = {run.scene.envTexture, run.scene.marbleTexture};
        glDeleteTextures(2, names);
    }
}

struct TextureCase {
    bool large;
    int levels;
    int edge;
};

TEST_F(SceneSetupGl, TexturesHaveTheirSizeLevelsAndParameters) {
    for (const TextureCase c : {TextureCase{true, 9, 256}, TextureCase{false, 6, 32}}) {
        SCOPED_TRACE(c.edge);
        run = SaverRun{};
        run.scene.useLargeTextures = c.large;
        seedRandom(run.random, 7);
        setupView(run, 320, 240);
        for (std::uint32_t name : {run.scene.envTexture, run.scene.marbleTexture}) {
            glBindTexture(GL_TEXTURE_2D, name);
            GLint width = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            EXPECT_EQ(width, c.edge);
            GLint last = 0, beyond = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, c.levels - 1, GL_TEXTURE_WIDTH, &last);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, c.levels, GL_TEXTURE_WIDTH, &beyond);
            EXPECT_EQ(last, 1);
            EXPECT_EQ(beyond, 0);
            GLint wrapS = 0, wrapT = 0, mag = 0, min = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
            EXPECT_EQ(wrapS, GL_REPEAT);
            EXPECT_EQ(wrapT, GL_REPEAT);
            EXPECT_EQ(mag, GL_LINEAR);
            EXPECT_EQ(min, GL_LINEAR_MIPMAP_LINEAR);
        }
    }
}

// Reads the file's own top-left and bottom-left pixels, independently of the decoder.
TEST_F(SceneSetupGl, PictureStandsUprightInTheTexture) {
    const EmbeddedPicture* file = findEmbeddedPicture(115);
    ASSERT_NE(file, nullptr);
    const unsigned char* d = file->data;
    const std::uint32_t offset = d[10] | (d[11] << 8) | (d[12] << 16);
    const int width = d[18] | (d[19] << 8);
    const int height = d[22] | (d[23] << 8);
    ASSERT_EQ(d[28], 24);
    const int stride = (width * 3 + 3) / 4 * 4;
    const unsigned char* topLeft = d + offset + (height - 1) * stride; // bottom-up file
    const unsigned char* bottomLeft = d + offset;

    GLuint name = loadTexture(115, 256);
    std::vector<unsigned char> texels(256 * 256 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const unsigned char* lastRowFirst = &texels[255 * 256 * 4];
    EXPECT_EQ(lastRowFirst[0], topLeft[2]);
    EXPECT_EQ(lastRowFirst[1], topLeft[1]);
    EXPECT_EQ(lastRowFirst[2], topLeft[0]);
    EXPECT_EQ(texels[0], bottomLeft[2]);
    EXPECT_EQ(texels[1], bottomLeft[1]);
    EXPECT_EQ(texels[2], bottomLeft[0]);
    for (std::size_t i = 3; i < texels.size(); i += 4) {
        ASSERT_EQ(texels[i], 255) << i;
    }
    glDeleteTextures(1, &name);
}

// A picture that cannot be had gives no texture, which the run's set-up reports to its host.
TEST_F(SceneSetupGl, APictureThatCannotBeHadGivesNoTexture) {
    const struct { int picture, edge; } cases[] = {{9999, 32}, {115, 0}, {115, 257}, {127, 256}};
    for (const auto& c : cases) {
        EXPECT_EQ(loadTexture(c.picture, c.edge), 0u) << c.picture << " at " << c.edge;
    }
}

} // namespace
