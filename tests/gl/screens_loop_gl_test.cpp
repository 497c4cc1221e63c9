// The frame loop over several screens, as the Wayland host runs it, driven by a made-up host on
// the fake clock: every screen drawn at a turn's one moment as it can be seen
// and its own pace allows, and the turn's wait the nearest due.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/session.h"
#include "hosts/common/frame_loop.h"
#include "platform/fake/fake_clock.h"
#include "tests/support/gl_context.h"

namespace {

struct Presented {
    int screen;
    std::uint64_t at;
};

// Screens that share the test's one context (a real host gives each its own).
class MadeUpScreens final : public LoopHost {
  public:
    explicit MadeUpScreens(int count) : runs(count), screens(count), seen(count, true) {
        for (int i = 0; i < count; ++i) {
            screens[i].run = &runs[i];
            screens[i].views = &views;
            EXPECT_TRUE(startSaverRun(runs[i], RunSettings{}, glContextWidth(), glContextHeight()));
        }
    }
    ~MadeUpScreens() {
        for (SaverRun& run : runs) {
            endSceneRun(run);
        }
    }

    bool takeEvents() override { return turns-- > 0; }
    void waitFor(std::uint64_t microseconds) override { waits.push_back(microseconds); }
    int screenCount() override { return static_cast<int>(screens.size()); }
    LoopScreen& screen(int index) override { return screens[index]; }
    bool canBeSeen(int index) override { return seen[index]; }
    void makeCurrent(int index) override { begun.push_back(index); }
    bool present(int index, std::uint64_t microseconds) override {
        presented.push_back({index, microseconds});
        return true;
    }

    int turns = 0;
    std::vector<SaverRun> runs;
    FrameViews views;
    std::vector<LoopScreen> screens;
    std::vector<bool> seen;
    std::vector<int> begun;
    std::vector<Presented> presented;
    std::vector<std::uint64_t> waits;
};

class ScreensLoopGl : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureGlContext();
        setFakeMilliseconds(1000);
        setFakeLocalTime(true, LocalTime{10, 8, 30});
    }
    void TearDown() override {
        setFakeStepPerRead(0);
        setFakeMilliseconds(0);
    }
};

TEST_F(ScreensLoopGl, EveryScreenIsDrawnAtTheTurnsOneMomentAtItsOwnPace) {
    setFakeStepPerRead(5);
    MadeUpScreens host(2);
    host.turns = 200;
    loopFrames(host, LoopOptions{});
    ASSERT_GE(host.presented.size(), 2u);
    // Both drawn in the same turns, each after its context was made current, at one moment.
    ASSERT_EQ(host.presented.size() % 2, 0u);
    for (std::size_t i = 0; i < host.presented.size(); i += 2) {
        EXPECT_EQ(host.presented[i].screen, 0);
        EXPECT_EQ(host.presented[i + 1].screen, 1);
        EXPECT_EQ(host.presented[i].at, host.presented[i + 1].at);
    }
    EXPECT_EQ(host.begun.size(), host.presented.size());
    // A second's clock: each screen at the scene's 60 frames, no more.
    EXPECT_GE(host.presented.size() / 2, 59u);
    EXPECT_LE(host.presented.size() / 2, 61u);
    for (std::uint64_t wait : host.waits) {
        EXPECT_LE(wait, 1000000u / 60 + 1) << "a wait longer than a step";
    }
}

TEST_F(ScreensLoopGl, AnUnseenScreenIsNotDrawnWhileTheOthersAre) {
    setFakeStepPerRead(5);
    MadeUpScreens host(2);
    host.seen[0] = false;
    host.turns = 100;
    loopFrames(host, LoopOptions{});
    ASSERT_FALSE(host.presented.empty());
    for (const Presented& frame : host.presented) {
        EXPECT_EQ(frame.screen, 1);
    }
    // Seen again, it starts at once, its pace its own.
    host.seen[0] = true;
    host.presented.clear();
    host.turns = 1;
    loopFrames(host, LoopOptions{});
    ASSERT_FALSE(host.presented.empty());
    EXPECT_EQ(host.presented[0].screen, 0);
}

TEST_F(ScreensLoopGl, WithNoScreenSeenOrNoneAtAllItLooksAgainNowAndThen) {
    MadeUpScreens none(0);
    none.turns = 3;
    loopFrames(none, LoopOptions{});
    EXPECT_EQ(none.waits, std::vector<std::uint64_t>(3, unseenLookMicroseconds));

    MadeUpScreens unseen(2);
    unseen.seen = {false, false};
    unseen.turns = 3;
    loopFrames(unseen, LoopOptions{});
    EXPECT_TRUE(unseen.presented.empty());
    EXPECT_EQ(unseen.waits, std::vector<std::uint64_t>(3, unseenLookMicroseconds));
}

} // namespace

namespace {

TEST_F(ScreensLoopGl, UnpacedOnlyTheScreensThatHaveARunAreDrawn) {
    MadeUpScreens host(2);
    host.screens[0].run = nullptr; // not configured yet
    host.seen = {false, false};
    host.turns = 4;
    LoopOptions options;
    options.paced = false;
    loopFrames(host, options);
    ASSERT_EQ(host.presented.size(), 4u);
    for (const Presented& frame : host.presented) {
        EXPECT_EQ(frame.screen, 1);
    }
    EXPECT_EQ(host.begun, std::vector<int>(4, 1));
    EXPECT_TRUE(host.waits.empty());
}

} // namespace
