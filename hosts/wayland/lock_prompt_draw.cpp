#include "hosts/wayland/lock_prompt_draw.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/gl.h"

namespace {

// Sizes in points: a point is a pixel on a screen 1080 pixels high, so that the prompt covers
// the same share of the screen (the same size to the eye) whatever the output's scale.
constexpr float referenceHeight = 1080.0f;
constexpr float panelWidthPoints = 640.0f;
constexpr float panelHeightPoints = 84.0f;
constexpr float borderPoints = 3.0f;
constexpr float paddingPoints = 30.0f;
constexpr float markPoints = 18.0f;
constexpr float markPitchPoints = 30.0f;
// Its centre from the bottom, as a share of the height: low, the instrument in view above it.
constexpr float panelCentre = 0.2f;
// At most this share of a narrow screen's width.
constexpr float widestShare = 0.9f;

struct Colour {
    float r, g, b, a;
};

// A dark fill that the marks read on over the pale day, a light border that shows the panel
// on the black night.
struct Look {
    Colour fill, border, mark;
};
constexpr Look typingLook{
    {0.05f, 0.06f, 0.09f, 0.78f}, {0.85f, 0.87f, 0.92f, 0.9f}, {0.97f, 0.97f, 0.97f, 1.0f}};
constexpr Look checkingLook{
    {0.05f, 0.06f, 0.09f, 0.78f}, {1.0f, 0.74f, 0.16f, 1.0f}, {1.0f, 0.78f, 0.25f, 1.0f}};
constexpr Look wrongLook{
    {0.32f, 0.03f, 0.03f, 0.82f}, {0.95f, 0.2f, 0.16f, 1.0f}, {1.0f, 0.55f, 0.5f, 1.0f}};

const Look& lookOf(PromptLook look) {
    switch (look) {
    case PromptLook::Checking:
        return checkingLook;
    case PromptLook::Wrong:
        return wrongLook;
    default:
        return typingLook;
    }
}

void colour(const Colour& c) {
    glColor4f(c.r, c.g, c.b, c.a);
}

void disc(float x, float y, float radius) {
    constexpr int segments = 24;
    glBegin(GL_TRIANGLE_FAN);
    glVertex2f(x, y);
    for (int i = 0; i <= segments; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / segments; // radians
        glVertex2f(x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    glEnd();
}

// Every state that could change what the panel looks like, set to its plain value inside the
// saved attributes.
void plainState(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (GLenum capability :
         {GL_LIGHTING, GL_FOG, GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T,
          GL_DEPTH_TEST, GL_CULL_FACE, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_ALPHA_TEST,
          GL_POLYGON_STIPPLE, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH}) {
        glDisable(capability);
    }
    GLint clipPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &clipPlanes);
    for (GLint i = 0; i < clipPlanes; ++i) {
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

void drawLockPrompt(const LockPrompt& prompt, int width, int height) {
    if (prompt.look == PromptLook::Hidden || width <= 0 || height <= 0) {
        return;
    }
    const float point = static_cast<float>(height) / referenceHeight;
    const float panelWidth =
        std::min(panelWidthPoints * point, widestShare * static_cast<float>(width));
    const float panelHeight = panelHeightPoints * point;
    const float border = std::max(borderPoints * point, 1.0f);
    const float pitch = std::max(markPitchPoints * point, 3.0f);
    const float radius = std::max(markPoints * point, 2.0f) / 2.0f;
    const float left = (static_cast<float>(width) - panelWidth) / 2.0f;
    const float bottom = panelCentre * static_cast<float>(height) - panelHeight / 2.0f;
    const float right = left + panelWidth;
    const float top = bottom + panelHeight;
    const Look& look = lookOf(prompt.look);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    plainState(width, height);

    colour(look.border);
    glRectf(left, bottom, right, bottom + border);
    glRectf(left, top - border, right, top);
    glRectf(left, bottom + border, left + border, top - border);
    glRectf(right - border, bottom + border, right, top - border);
    colour(look.fill);
    glRectf(left + border, bottom + border, right - border, top - border);

    // A row of marks centred in the panel. Marks beyond what it holds are not drawn: a full row
    // says that there are many.
    const float room = panelWidth - 2.0f * paddingPoints * point - 2.0f * radius;
    const std::size_t fits = room >= 0.0f ? static_cast<std::size_t>(room / pitch) + 1 : 0;
    const std::size_t shown = std::min(prompt.marks, fits);
    colour(look.mark);
    const float first =
        static_cast<float>(width) / 2.0f - pitch * (static_cast<float>(shown) - 1.0f) / 2.0f;
    for (std::size_t i = 0; i < shown; ++i) {
        disc(first + pitch * static_cast<float>(i), bottom + panelHeight / 2.0f, radius);
    }

    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}
