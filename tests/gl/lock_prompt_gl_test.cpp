// The password prompt over the locked scene: nothing while hidden, a mark per character where
// the marks go, a colour for each look, the same share of the screen at every height, readable
// by day and by night, and every GL state left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/render/frame.h"
#include "core/render/view_setup.h"
#include "core/scene/random.h"
#include "hosts/common/frame_loop.h"
#include "hosts/wayland/lock_prompt_draw.h"
#include "platform/fake/fake_clock.h"
#include "platform/gl.h"
#include "tests/support/gl_context.h"
#include "tests/support/scene_seed.h"

namespace {

using Pixels = std::vector<unsigned char>;

// Rows come bottom first, four bytes a pixel with no padding between them, which is the layout the
// index sums in `differences` and `pixelOf` rely on. A later draw overwrites the buffer, so the
// picture has to be taken before it.
Pixels backBuffer() {
    Pixels pixels(static_cast<std::size_t>(glContextWidth()) *
                  static_cast<std::size_t>(glContextHeight()) * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, glContextWidth(), glContextHeight(), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

LockPrompt promptOf(PromptLook look, std::size_t marks) {
    LockPrompt prompt;
    prompt.look = look;
    prompt.marks = marks;
    return prompt;
}

// The prompt over a plain grey, drawn at `width` x `height` from the corner.
Pixels overGrey(const LockPrompt& prompt, int width = 0, int height = 0) {
    // Viewport, clear colour and clear are set on each call, so two pictures differ only by the
    // prompt. The clear still obeys the scissor and the colour mask, so a caller must not leave
    // those changed.
    glViewport(0, 0, glContextWidth(), glContextHeight());
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A size of zero stands for the whole context. The clear above covers the full window even
    // when the prompt is drawn for a smaller screen.
    drawLockPrompt(prompt, width > 0 ? width : glContextWidth(),
                   height > 0 ? height : glContextHeight());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return backBuffer();
}

struct Box {
    // Starts inside out, so a box that never met a pixel is empty, and the first pixel at (x, y)
    // sets all four sides at once. Both ends belong to the box: left 10 and right 19 make a width
    // of 10. Width and height mean nothing while it is empty.
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1; // inclusive
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return top - bottom + 1; }
};

// Where two pictures differ.
Box differences(const Pixels& a, const Pixels& b) {
    Box box;
    for (int y = 0; y < glContextHeight(); ++y) {
        for (int x = 0; x < glContextWidth(); ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * glContextWidth() + x) * 4;
            // Red, green and blue only: a pixel whose alpha alone changed does not count.
            // Comparing two `Pixels` with == does include alpha.
            if (!std::equal(&a[at], &a[at] + 3, &b[at])) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.bottom = std::min(box.bottom, y);
                box.top = std::max(box.top, y);
            }
        }
    }
    return box;
}

// Counts y from the bottom, as the boxes do. Nothing checks the range, so the point must lie
// within the context.
Rgb pixelOf(const Pixels& pixels, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * glContextWidth() + x) * 4;
    return Rgb{pixels[at], pixels[at + 1], pixels[at + 2]};
}

// The weights add up to 1000, so the result stays within 0 to 255 and a grey keeps its own value:
// 128 in each channel gives 128.
int luminance(Rgb c) {
    return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

// The sum over three channels, from 0 to 765: (200, 160, 40) against (200, 40, 40) gives 120.
int distance(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(LockPrompt, HiddenDrawsNothing) {
    ensureGlContext();
    // The two hidden prompts differ in size and in marks, so neither may matter while hidden.
    const Pixels plain = overGrey(promptOf(PromptLook::Hidden, 0), 1, 1);
    EXPECT_TRUE(differences(plain, overGrey(promptOf(PromptLook::Hidden, 5))).empty());
    // Shows that the comparison does notice a visible prompt; without it the check above could
    // pass on a prompt that never draws.
    EXPECT_FALSE(differences(plain, overGrey(promptOf(PromptLook::Typing, 0))).empty());
}

TEST(LockPrompt, APanelLowOnTheScreenWithAMarkPerCharacterCentredInIt) {
    ensureGlContext();
    const int width = glContextWidth();
    const int height = glContextHeight();
    const Pixels hidden = overGrey(promptOf(PromptLook::Hidden, 0));
    const Pixels none = overGrey(promptOf(PromptLook::Typing, 0));
    // The panel is found by what it changes, so the test needs no measurements from the drawing
    // code.
    const Box panel = differences(hidden, none);
    ASSERT_FALSE(panel.empty());
    // With inclusive ends a centred box has left + right + 1 equal to the width: 100 and 219 on a
    // width of 320. A sum off by 1 is half a pixel off centre, which an odd width can force.
    EXPECT_LE(std::abs(panel.left + panel.right + 1 - width), 1) << "centred across";
    EXPECT_LT(panel.top, height / 2) << "low on the screen";
    EXPECT_GT(panel.bottom, 0);

    Box previous;
    // Odd and even counts: an odd row has a mark on the centre line, an even one a gap.
    for (std::size_t marks : {1u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << marks << " marks");
        // Taken against the panel without marks, so the box holds the marks alone.
        const Box drawn = differences(none, overGrey(promptOf(PromptLook::Typing, marks)));
        ASSERT_FALSE(drawn.empty());
        EXPECT_GT(drawn.left, panel.left);
        EXPECT_LT(drawn.right, panel.right);
        EXPECT_GT(drawn.bottom, panel.bottom);
        EXPECT_LT(drawn.top, panel.top);
        EXPECT_LE(std::abs(drawn.left + drawn.right + 1 - width), 1) << "centred in the panel";
        // Empty on the first pass, when there is no narrower row to compare with.
        if (!previous.empty()) {
            EXPECT_GT(drawn.width(), previous.width()) << "one more mark, a wider row";
        }
        previous = drawn;
    }

    // Many more than the panel holds: a full row, inside the panel.
    const Pixels many = overGrey(promptOf(PromptLook::Typing, 1000));
    // One mark beyond an already full row must change nothing, alpha included.
    EXPECT_EQ(many, overGrey(promptOf(PromptLook::Typing, 1001)));
    const Box full = differences(none, many);
    // Rules out a row that vanishes or shrinks when the count overflows the panel.
    EXPECT_GT(full.width(), previous.width());
    EXPECT_GT(full.left, panel.left);
    EXPECT_LT(full.right, panel.right);
}

TEST(LockPrompt, CheckingAndWrongHaveColoursOfTheirOwn) {
    ensureGlContext();
    // Measured once, on the typing look; the other looks are sampled at the same points, so they
    // have to keep the panel in the same place.
    const Box panel = differences(overGrey(promptOf(PromptLook::Hidden, 0)),
                                  overGrey(promptOf(PromptLook::Typing, 0)));
    ASSERT_FALSE(panel.empty());
    const int y = (panel.bottom + panel.top) / 2;
    const int edge = panel.left;                       // the border
    // At mid-height the marks are in the way, so the sample moves an eighth of the width in from
    // the left: a panel at 100 that is 120 wide is read at x = 115. Two marks centred in it stay
    // well short of that.
    const int inside = panel.left + panel.width() / 8; // the fill, clear of the marks
    struct Seen {
        Rgb edge, inside;
    };
    auto seen = [&](PromptLook look) {
        const Pixels pixels = overGrey(promptOf(look, 2));
        return Seen{pixelOf(pixels, edge, y), pixelOf(pixels, inside, y)};
    };
    const Seen typing = seen(PromptLook::Typing);
    const Seen checking = seen(PromptLook::Checking);
    const Seen wrong = seen(PromptLook::Wrong);
    EXPECT_GT(distance(checking.edge, wrong.edge), 150);
    EXPECT_GT(distance(checking.edge, typing.edge), 100);
    EXPECT_GT(distance(wrong.edge, typing.edge), 100);
    // Amber and red, as a user reads them.
    EXPECT_GT(checking.edge.g, checking.edge.b + 80);
    EXPECT_GT(wrong.edge.r, wrong.edge.g + 100);
    EXPECT_GT(wrong.inside.r, wrong.inside.g + 20) << "a refusal tints the whole panel";
}

TEST(LockPrompt, CoversTheSameShareOfTheScreenAtEveryHeight) {
    ensureGlContext();
    const int width = glContextWidth();
    // A screen of half the height: the same output at half the scale.
    const int full = glContextHeight();
    const int half = full / 2;
    // Only the height changes between the two draws, yet the panel's width must halve as well: its
    // whole size follows the height.
    const Box big = differences(overGrey(promptOf(PromptLook::Hidden, 0)),
                                overGrey(promptOf(PromptLook::Typing, 0), width, full));
    const Box small = differences(overGrey(promptOf(PromptLook::Hidden, 0)),
                                  overGrey(promptOf(PromptLook::Typing, 0), width, half));
    ASSERT_FALSE(big.empty());
    ASSERT_FALSE(small.empty());
    // A single pixel of rounding in the small panel counts double here, hence the tolerance of 2:
    // a height of 40 agrees with 19, 20 or 21.
    EXPECT_LE(std::abs(big.height() - 2 * small.height()), 2);
    EXPECT_LE(std::abs(big.width() - 2 * small.width()), 2);
    // Rows count from the bottom edge, so this holds the gap below the panel to the same scale.
    EXPECT_LE(std::abs(big.bottom - 2 * small.bottom), 2);
}

// One frame of the scene by day or by night on a still clock, the prompt drawn over it when
// `prompt` is not hidden; the back buffer after it, and in `next` after the frame that follows.
SaverRun run;
// The run, clock, local time and seed are the same on every call with the same `day`, so any
// difference between two results comes from the prompt.
Pixels sceneWith(bool day, const LockPrompt& prompt, Pixels* next = nullptr) {
    run = SaverRun{};
    run.animPhaseStarted = false;
    setFakeMilliseconds(5000);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    seedRandom(run.random, seedGivingDay(day));
    setupView(run, glContextWidth(), glContextHeight());
    renderFrame(run, frameTimeNow());
    drawLockPrompt(prompt, glContextWidth(), glContextHeight());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Copied before the next frame, which draws into the same buffer.
    const Pixels pixels = backBuffer();
    if (next != nullptr) {
        // Nothing is cleared or reset in between, so state or pixels the prompt left behind would
        // show in this frame.
        renderFrame(run, frameTimeNow());
        *next = backBuffer();
    }
    endSceneRun(run);
    return pixels;
}

TEST(LockPrompt, ReadsByDayAndByNightAndLeavesTheNextFrameAsWithout) {
    ensureGlContext();
    for (bool day : {true, false}) {
        SCOPED_TRACE(day ? "day" : "night");
        Pixels plainNext;
        Pixels promptNext;
        const Pixels scene = sceneWith(day, promptOf(PromptLook::Hidden, 0), &plainNext);
        const Pixels none = sceneWith(day, promptOf(PromptLook::Typing, 0), &promptNext);
        const Pixels one = sceneWith(day, promptOf(PromptLook::Typing, 1));
        EXPECT_TRUE(plainNext == promptNext) << "the prompt changed the next frame";

        const Box panel = differences(scene, none);
        const Box mark = differences(none, one);
        ASSERT_FALSE(panel.empty());
        ASSERT_FALSE(mark.empty());
        const int y = (panel.bottom + panel.top) / 2;
        // With a single mark the middle of its box lies on the mark, clear of its edges; with two
        // it would fall in the gap between them.
        const Rgb markColour =
            pixelOf(one, (mark.left + mark.right) / 2, (mark.bottom + mark.top) / 2);
        const Rgb fill = pixelOf(none, panel.left + panel.width() / 8, y);
        const Rgb border = pixelOf(none, panel.left, y);
        // Two pixels outside the border, taken from the picture without a prompt. The panel must
        // start at least two pixels from the left edge.
        const Rgb around = pixelOf(scene, panel.left - 2, y);
        // Signed on purpose: the marks have to be the lighter of the two.
        EXPECT_GT(luminance(markColour) - luminance(fill), 150) << "marks on the panel";
        // The panel stands out from the scene by its fill or by its border.
        EXPECT_GT(std::max(std::abs(luminance(fill) - luminance(around)),
                           std::abs(luminance(border) - luminance(around))),
                  100);
    }
}

GLboolean enabled(GLenum capability) {
    return glIsEnabled(capability);
}

// `count` must be no less than the number of values GL writes for `what`, 16 for a matrix, or the
// call writes past the end of the vector.
std::vector<float> floats(GLenum what, int count) {
    std::vector<float> values(static_cast<std::size_t>(count));
    glGetFloatv(what, values.data());
    return values;
}

std::vector<int> integers(GLenum what, int count) {
    std::vector<int> values(static_cast<std::size_t>(count));
    glGetIntegerv(what, values.data());
    return values;
}

// What the prompt could touch, in one list to compare.
struct GlState {
    std::vector<GLboolean> enables;
    std::vector<float> values;
    std::vector<int> numbers;
    // Floats are compared exactly. A matrix put back by a pop returns bit for bit, while one
    // undone by the inverse transform could be off by rounding and would fail here.
    bool operator==(const GlState& other) const {
        return enables == other.enables && values == other.values && numbers == other.numbers;
    }
};

// Values go into flat lists in a fixed order, so two snapshots compare like with like. A state
// added to these lists needs its right count.
GlState stateNow() {
    GlState state;
    for (GLenum capability :
         {GL_LIGHTING, GL_LIGHT0, GL_FOG, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_DEPTH_TEST,
          GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_CLIP_PLANE0,
          GL_COLOR_MATERIAL, GL_NORMALIZE}) {
        state.enables.push_back(enabled(capability));
    }
    for (auto [what, count] : {std::pair{GL_CURRENT_COLOR, 4},
                               {GL_MODELVIEW_MATRIX, 16},
                               {GL_PROJECTION_MATRIX, 16},
                               {GL_TEXTURE_MATRIX, 16},
                               {GL_COLOR_CLEAR_VALUE, 4},
                               {GL_FOG_COLOR, 4}}) {
        const std::vector<float> values = floats(what, count);
        state.values.insert(state.values.end(), values.begin(), values.end());
    }
    // The stack depths catch a push without its pop, which the matrices alone would miss when the
    // top one looks the same.
    for (auto [what, count] : {std::pair{GL_MATRIX_MODE, 1},
                               {GL_MODELVIEW_STACK_DEPTH, 1},
                               {GL_PROJECTION_STACK_DEPTH, 1},
                               {GL_BLEND_SRC, 1},
                               {GL_BLEND_DST, 1},
                               {GL_VIEWPORT, 4},
                               {GL_SCISSOR_BOX, 4},
                               {GL_POLYGON_MODE, 2},
                               {GL_COLOR_WRITEMASK, 4},
                               {GL_DEPTH_FUNC, 1},
                               {GL_TEXTURE_BINDING_2D, 1},
                               {GL_UNPACK_ALIGNMENT, 1},
                               {GL_SHADE_MODEL, 1}}) {
        const std::vector<int> values = integers(what, count);
        state.numbers.insert(state.numbers.end(), values.begin(), values.end());
    }
    return state;
}

TEST(LockPrompt, LeavesEveryStateAsItFoundItAndDrawsWhateverItFinds) {
    ensureGlContext();
    const PromptLook looks[] = {PromptLook::Typing, PromptLook::Checking, PromptLook::Wrong};
    // Each look drawn over the one before, from a plain state.
    std::vector<Pixels> plain;
    // Only lays down the grey; the three looks then pile up on it without a clear, so `plain[i]`
    // holds every look up to i.
    overGrey(promptOf(PromptLook::Hidden, 0));
    for (PromptLook look : looks) {
        drawLockPrompt(promptOf(look, 7), glContextWidth(), glContextHeight());
        plain.push_back(backBuffer());
    }

    glViewport(0, 0, glContextWidth(), glContextHeight());
    // The clear colour is still the grey set by `overGrey`, so the second round starts from the
    // same picture. This has to come before the scissor and colour mask below, which would limit
    // the clear.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The test's own changes are undone at its end, for the tests that follow on this context.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    GLuint texture = 0;
    glGenTextures(1, &texture);

    // A state far from the plain one, as the scene could leave it.
    glViewport(10, 20, 100, 50);
    // Each of these would spoil a prompt that did not set its own: the scissor cuts it off,
    // GL_NEVER with the depth test rejects every fragment, GL_LINE leaves outlines, and the colour
    // mask drops green.
    glScissor(5, 6, 70, 80);
    for (GLenum capability :
         {GL_LIGHTING, GL_LIGHT0, GL_FOG, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_DEPTH_TEST,
          GL_CULL_FACE, GL_SCISSOR_TEST, GL_CLIP_PLANE0, GL_COLOR_MATERIAL, GL_NORMALIZE}) {
        glEnable(capability);
    }
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDepthFunc(GL_NEVER);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    glShadeModel(GL_FLAT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The attribute stack saves the matrix mode but not the matrices, so each of the three stacks
    // gets a push of its own here and a pop at the end.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -0.75, 0.75, 1.0, 50.0);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glScalef(2.0f, 3.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(1.0f, 2.0f, -3.0f);
    glRotatef(30.0f, 0.0f, 1.0f, 0.0f);

    // Same order and same seven marks as in the first round, again with no clear, or the pictures
    // would not match `plain[i]`.
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "look " << static_cast<int>(looks[i]));
        // Taken afresh for each look, so a failure points at the look that changed something.
        const GlState before = stateNow();
        drawLockPrompt(promptOf(looks[i], 7), glContextWidth(), glContextHeight());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(stateNow() == before);
        // None of that state shows in what it draws.
        EXPECT_TRUE(backBuffer() == plain[i]);
    }

    // Each pop acts on the stack selected just before it. The matrix mode from before the test
    // returns with the attributes below.
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    // Deleting the bound texture resets the binding to 0; the attribute pop after it brings back
    // the earlier one.
    glDeleteTextures(1, &texture);
    glPopClientAttrib();
    glPopAttrib();
}

} // namespace
