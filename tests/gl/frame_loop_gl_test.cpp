// The one frame loop that every host runs, driven by a made-up host on the fake clock: what it
// asks of the host, when it draws, and what ends it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/session.h"
#include "hosts/common/frame_loop.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/gl_context.h"

namespace {

// A host whose run lasts `turns` turns of the loop; each reading of the clock moves it on by the
// fake clock's step.
class MadeUpHost final : public LoopHost {
  public:
    int turns = 0;
    bool seen = true;
    bool presentEnds = false;
    int presents = 0;
    std::vector<std::uint64_t> waits;
    std::vector<std::uint64_t> presentedAt;

    bool takeEvents() override { return turns-- > 0; }
    bool canBeSeen() override { return seen; }
    void waitFor(std::uint64_t microseconds) override { waits.push_back(microseconds); }
    bool present(std::uint64_t microseconds) override {
        ++presents;
        presentedAt.push_back(microseconds);
        return !presentEnds;
    }
};

struct Presented {
    int frames = 0;
    int steps = 0;
};

bool countPresented(SaverRun&, int steps, void* data) {
    auto* presented = static_cast<Presented*>(data);
    ++presented->frames;
    presented->steps += steps;
    return false;
}

class FrameLoopGl : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        run = SaverRun{};
        setFakeMilliseconds(1000);
        setFakeLocalTime(true, LocalTime{10, 8, 30});
        ASSERT_TRUE(startSaverScene(run, glContextWidth(), glContextHeight()));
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
    MadeUpHost host;
    host.turns = 200;
    Presented presented;
    LoopOptions options;
    options.afterPresent = countPresented;
    options.afterPresentData = &presented;
    runFrameLoop(host, run, FrameViews{}, options);
    EXPECT_EQ(host.presents, presented.frames);
    EXPECT_GE(presented.steps, 59);
    EXPECT_LE(presented.steps, 61);
    EXPECT_EQ(presented.frames, presented.steps);
    EXPECT_EQ(static_cast<int>(host.waits.size()), 200 - host.presents);
    for (std::uint64_t wait : host.waits) {
        EXPECT_LE(wait, 1000000u / 60 + 1) << "a wait longer than a step";
    }
    // The present is told the moment the frame was drawn for, one reading a turn.
    ASSERT_GE(host.presentedAt.size(), 2u);
    EXPECT_EQ(host.presentedAt[0], 1000000u);
}

TEST_F(FrameLoopGl, UnseenItDrawsNothingAndLooksAgainNowAndThen) {
    MadeUpHost host;
    host.turns = 10;
    host.seen = false;
    runFrameLoop(host, run, FrameViews{}, LoopOptions{});
    EXPECT_EQ(host.presents, 0);
    EXPECT_EQ(host.waits, std::vector<std::uint64_t>(10, unseenLookMicroseconds));
}

TEST_F(FrameLoopGl, UnpacedEveryTurnDrawsOneStepSeenOrNot) {
    MadeUpHost host;
    host.turns = 7;
    host.seen = false;
    Presented presented;
    LoopOptions options;
    options.paced = false;
    options.afterPresent = countPresented;
    options.afterPresentData = &presented;
    runFrameLoop(host, run, FrameViews{}, options);
    EXPECT_EQ(host.presents, 7);
    EXPECT_EQ(presented.steps, 7);
    EXPECT_TRUE(host.waits.empty());
}

TEST_F(FrameLoopGl, APresentOrTheHookThatSaysSoEndsTheLoop) {
    MadeUpHost host;
    host.turns = 50;
    host.presentEnds = true;
    runFrameLoop(host, run, FrameViews{}, LoopOptions{});
    EXPECT_EQ(host.presents, 1);

    MadeUpHost second;
    second.turns = 50;
    LoopOptions options;
    options.paced = false;
    options.afterPresent = [](SaverRun&, int, void*) { return true; };
    runFrameLoop(second, run, FrameViews{}, options);
    EXPECT_EQ(second.presents, 1);
    EXPECT_EQ(second.turns, 49);
}

} // namespace
