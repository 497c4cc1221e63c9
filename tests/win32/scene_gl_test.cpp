// The scene on Windows' own OpenGL binding: textures by mode and a sound frame.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

#include "core/render/view_setup.h"
#include "core/render/frame.h"
#include "platform/gl.h"
#include "core/scene/random.h"
#include "hosts/win32/wgl_context.h"
#include "hosts/common/frame_loop.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

// A hidden window with the saver's pixel format and a current rendering context.
class WindowsContext : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "SceneGlProbe";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "SceneGlProbe", "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        dc = GetDC(window);
        PIXELFORMATDESCRIPTOR request = saverPixelFormatRequest();
        const int format = ChoosePixelFormat(dc, &request);
        ASSERT_NE(format, 0);
        ASSERT_TRUE(SetPixelFormat(dc, format, &request));
        context = wglCreateContext(dc);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(wglMakeCurrent(dc, context));
        run = SaverRun{};
        seedRandom(run.random, 99);
    }
    void TearDown() override {
        wglMakeCurrent(nullptr, nullptr);
        if (context != nullptr) {
            wglDeleteContext(context);
        }
        if (window != nullptr) {
            ReleaseDC(window, dc);
            DestroyWindow(window);
        }
    }

    GLint width(std::uint32_t texture, int level) {
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint w = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
        return w;
    }

    HWND window = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

// The request names the window, OpenGL, a double buffer, RGBA and 32 colour bits, and 24 depth
// bits, without which no depth buffer comes; everything else is zero. The format the system
// grants for it has all of these.
TEST_F(WindowsContext, PixelFormatIsADoubleBufferedRgbaWindowFormatWithDepth) {
    const DWORD flags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    PIXELFORMATDESCRIPTOR expected{};
    expected.nSize = 40;
    expected.nVersion = 1;
    expected.dwFlags = flags;
    expected.iPixelType = PFD_TYPE_RGBA;
    expected.cColorBits = 32;
    expected.cDepthBits = 24;
    const PIXELFORMATDESCRIPTOR request = saverPixelFormatRequest();
    EXPECT_EQ(sizeof request, 40u);
    EXPECT_EQ(std::memcmp(&request, &expected, sizeof request), 0);

    PIXELFORMATDESCRIPTOR granted{};
    ASSERT_NE(DescribePixelFormat(dc, GetPixelFormat(dc), sizeof granted, &granted), 0);
    EXPECT_EQ(granted.dwFlags & flags, flags);
    EXPECT_EQ(granted.iPixelType, PFD_TYPE_RGBA);
    EXPECT_GE(granted.cColorBits, 24);
    EXPECT_GE(granted.cDepthBits, 24);
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);
}

struct ModeCase {
    bool large;
    int edge;
    int levels;
};

TEST_F(WindowsContext, SaverLoadsTheLargePicturesAndPreviewTheSmallOnes) {
    for (const ModeCase c : {ModeCase{true, 256, 9}, ModeCase{false, 32, 6}}) {
        SCOPED_TRACE(c.edge);
        run.scene.useLargeTextures = c.large;
        setupView(run, 320, 240);
        for (std::uint32_t texture : {run.scene.envTexture, run.scene.marbleTexture}) {
            EXPECT_EQ(width(texture, 0), c.edge);
            EXPECT_EQ(width(texture, c.levels - 1), 1);
        }
        // The landscape's top-left pixel is blue sky; the marble's is pale grey.
        glBindTexture(GL_TEXTURE_2D, run.scene.envTexture);
        std::vector<GLubyte> all(c.edge * c.edge * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        const GLubyte* texel = &all[(c.edge - 1) * c.edge * 4];
        EXPECT_GT(texel[2], texel[0]);
        EXPECT_EQ(texel[3], 255);
        GLuint names[2] = {run.scene.envTexture, run.scene.marbleTexture};
        glDeleteTextures(2, names);
        glMatrixMode(GL_MODELVIEW);
    }
}

TEST_F(WindowsContext, FramesRaiseNoErrorAndKeepTheStacks) {
    setupView(run, 320, 240);
    for (int frame = 0; frame < 3; ++frame) {
        renderFrame(run, frameTimeNow());
        SwapBuffers(dc);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << frame;
        GLint projection = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
        EXPECT_EQ(projection, 2);
    }
}

} // namespace
