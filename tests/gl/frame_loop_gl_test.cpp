// The one frame loop that every host runs, driven by the null host on the fake clock: what it
// asks of the host, when it draws, what it draws over the frame, and what ends it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/session.h"
#include "hosts/common/frame_loop.h"
#include "hosts/null/null_host.h"
#include "platform/gl.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/gl_context.h"
#include "tests/support/scene_seed.h"

namespace {

struct Presented {
    int frames = 0;
    int steps = 0;
};

bool countPresented(LoopScreen&, int steps, void* data) {
    auto* presented = static_cast<Presented*>(data);
    ++presented->frames;
    presented->steps += steps;
    return false;
}

int firstFrameMarks = 0;
void markFirstFrame() {
    ++firstFrameMarks;
}

class FrameLoopGl : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        run = SaverRun{};
        setFakeMilliseconds(1000);
        setFakeLocalTime(true, LocalTime{10, 8, 30});
        ASSERT_TRUE(startSaverRun(run, RunSettings{}, glContextWidth(), glContextHeight()));
    }
    void TearDown() override {
        setFakeStepPerRead(0);
        setFakeMilliseconds(0);
        endSceneRun(run);
    }

    SaverRun run;
};

TEST_F(FrameLoopGl, DrawsAtTheScenesPaceAndWaitsBetween) {
    // A clock read every 5 ms: 200 turns are a second, 60 steps, each frame a step of its own.
    setFakeStepPerRead(5);
    NullHost host(&run, glContextWidth(), glContextHeight());
    host.turnsLeft = 200;
    Presented presented;
    LoopOptions options;
    options.afterPresent = countPresented;
    options.afterPresentData = &presented;
    loopFrames(host, options);
    EXPECT_EQ(host.presents, presented.frames);
    EXPECT_GE(presented.steps, 59);
    EXPECT_LE(presented.steps, 61);
    EXPECT_EQ(presented.frames, presented.steps);
    EXPECT_EQ(host.waits, 200 - host.presents);
    EXPECT_LE(host.longestWait, 1000000u / 60 + 1) << "a wait longer than a step";
    // The present is told the moment the frame was drawn for, one reading a turn.
    EXPECT_EQ(host.firstPresentAt, 1000000u);
}

TEST_F(FrameLoopGl, UnseenItDrawsNothingAndLooksAgainNowAndThen) {
    NullHost host(&run, glContextWidth(), glContextHeight());
    host.turnsLeft = 10;
    host.seen = false;
    loopFrames(host, LoopOptions{});
    EXPECT_EQ(host.presents, 0);
    EXPECT_EQ(host.waits, 10);
    EXPECT_EQ(host.shortestWait, unseenLookMicroseconds);
    EXPECT_EQ(host.longestWait, unseenLookMicroseconds);
}

TEST_F(FrameLoopGl, UnpacedEveryTurnDrawsOneStepSeenOrNot) {
    NullHost host(&run, glContextWidth(), glContextHeight());
    host.turnsLeft = 7;
    host.seen = false;
    Presented presented;
    LoopOptions options;
    options.paced = false;
    options.afterPresent = countPresented;
    options.afterPresentData = &presented;
    loopFrames(host, options);
    EXPECT_EQ(host.presents, 7);
    EXPECT_EQ(presented.steps, 7);
    EXPECT_EQ(host.waits, 0);
}

TEST_F(FrameLoopGl, AScreenWithoutARunIsNeverDrawnPacedOrNot) {
    // A Wayland output before its first configure: no context, no scene.
    for (const bool paced : {true, false}) {
        NullHost host(nullptr, glContextWidth(), glContextHeight());
        host.turnsLeft = 5;
        Presented presented;
        LoopOptions options;
        options.paced = paced;
        options.afterPresent = countPresented;
        options.afterPresentData = &presented;
        loopFrames(host, options);
        EXPECT_EQ(host.presents, 0) << "paced " << paced;
        EXPECT_EQ(presented.frames, 0) << "paced " << paced;
        EXPECT_EQ(host.waits, 5) << "paced " << paced;
        EXPECT_EQ(host.longestWait, unseenLookMicroseconds) << "paced " << paced;
    }
}

TEST_F(FrameLoopGl, TheFirstFrameIsMarkedOnceAndTheCornerDrawnWhereAsked) {
    const auto cornerPixel = [] {
        unsigned char pixel[4] = {};
        glReadBuffer(GL_BACK);
        // Inside the corner's dark plate, between the glyphs.
        glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return std::vector<unsigned char>(pixel, pixel + 3);
    };
    std::vector<unsigned char> corner[2];
    for (const bool fps : {false, true}) {
        // By day: the corner's plate shows on the pale background.
        RunSettings settings;
        settings.seed = seedGivingDay(true);
        SaverRun fresh;
        ASSERT_TRUE(startSaverRun(fresh, settings, glContextWidth(), glContextHeight()));
        NullHost host(&fresh, glContextWidth(), glContextHeight());
        host.turnsLeft = 3;
        firstFrameMarks = 0;
        LoopOptions options;
        options.paced = false;
        options.showFps = fps;
        options.firstFrameShown = markFirstFrame;
        loopFrames(host, options);
        EXPECT_EQ(host.presents, 3);
        EXPECT_EQ(firstFrameMarks, 1);
        corner[fps] = cornerPixel();
        endSceneRun(fresh);
    }
    // The plate darkens what lies beneath it to 40 %.
    for (int c = 0; c < 3; ++c) {
        EXPECT_LE(corner[1][c], corner[0][c] * 0.4 + 2) << "channel " << c;
    }
    EXPECT_NE(corner[0], corner[1]);
}

TEST_F(FrameLoopGl, APresentOrTheHookThatSaysSoEndsTheLoop) {
    NullHost host(&run, glContextWidth(), glContextHeight());
    host.turnsLeft = 50;
    host.presentEnds = true;
    loopFrames(host, LoopOptions{});
    EXPECT_EQ(host.presents, 1);

    NullHost second(&run, glContextWidth(), glContextHeight());
    second.turnsLeft = 50;
    LoopOptions options;
    options.paced = false;
    options.afterPresent = [](LoopScreen&, int, void*) { return true; };
    loopFrames(second, options);
    EXPECT_EQ(second.presents, 1);
    EXPECT_EQ(second.turnsLeft, 49);
}

} // namespace
