// The saver window's decisions: the close rule's delay across the tick counter's wrap, the
// move rule's threshold and first-move exception, the activation test.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "hosts/win32/rules/close_rules.h"
#include "hosts/common/pointer_drag.h"

namespace {

struct CloseCase {
    const char* what;
    bool closeRequested;
    bool promptActive;
    std::uint32_t now;
    std::uint32_t start;
    std::uint32_t delay; // seconds
    CloseAction expected;
};

const CloseCase closeCases[] = {
    {"a close nobody asked for", false, false, 20000, 0, 15, CloseAction::Ignore},
    {"one nobody asked for, past the delay", false, false, 90000, 0, 0, CloseAction::Ignore},
    {"the prompt is up", true, true, 90000, 0, 0, CloseAction::Ignore},
    {"at the start", true, false, 5000, 5000, 15, CloseAction::Destroy},
    {"exactly at the delay", true, false, 15000, 0, 15, CloseAction::Destroy},
    {"one millisecond past the delay", true, false, 15001, 0, 15, CloseAction::AskPassword},
    {"no delay, the very millisecond", true, false, 777, 777, 0, CloseAction::Destroy},
    {"no delay, one millisecond later", true, false, 778, 777, 0, CloseAction::AskPassword},
    {"the counter wrapped, within", true, false, 13000, 0xFFFFFC18u, 15, CloseAction::Destroy},
    {"the counter wrapped, at the delay", true, false, 14000, 0xFFFFFC18u, 15,
     CloseAction::Destroy},
    {"the counter wrapped, past", true, false, 14001, 0xFFFFFC18u, 15, CloseAction::AskPassword},
    {"a start just before the wrap, a close just after", true, false, 1, 0xFFFFFFFFu, 0,
     CloseAction::AskPassword},
    {"the longest time since the start", true, false, 0xFFFFFFFEu, 0xFFFFFFFFu, 15,
     CloseAction::AskPassword},
    // The limit is a 32-bit count of milliseconds: 4294968 s wraps to 704 ms.
    {"a delay whose limit wraps, within", true, false, 704, 0, 4294968, CloseAction::Destroy},
    {"a delay whose limit wraps, past", true, false, 705, 0, 4294968, CloseAction::AskPassword},
    // Its limit is 2^32 - 1000 ms, just short of the longest time.
    {"the largest delay", true, false, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, CloseAction::AskPassword},
};

TEST(CloseRule, DecidesByRequestPromptAndDelay) {
    for (const CloseCase& c : closeCases) {
        EXPECT_EQ(closeAction(c.closeRequested, c.promptActive, c.now, c.start, c.delay),
                  c.expected)
            << c.what;
    }
}

TEST(CloseRule, DelayIsTheSameWhereverTheCounterStands) {
    // The same 15 s window wherever the counter stands when the window is created.
    for (std::uint32_t start : {0u, 1000u, 0x7FFFFFFFu, 0xFFFFF000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(closeAction(true, false, start + 15000u, start, 15), CloseAction::Destroy)
            << start;
        EXPECT_EQ(closeAction(true, false, start + 15001u, start, 15), CloseAction::AskPassword)
            << start;
    }
}

struct MoveCase {
    std::int32_t earlierMoves;
    int dx;
    int dy;
    bool closes;
};

const MoveCase moveCases[] = {
    // The first move measures from wherever the anchor was left: never a close.
    {0, 800, 600, false},
    {0, -5000, 0, false},
    {0, 0, 0, false},
    // The threshold: more than 5 pixels along either axis.
    {1, 5, 5, false},
    {1, -5, -5, false},
    {1, 5, -5, false},
    {1, 6, 0, true},
    {1, 0, 6, true},
    {1, -6, 0, true},
    {1, 0, -6, true},
    {1, 6, 6, true},
    {1, 0, 0, false},
    {7, 3, 4, false},
    {std::numeric_limits<std::int32_t>::max(), 0, 6, true},
    // Extreme steps are magnitudes too.
    {1, std::numeric_limits<int>::min(), 0, true},
    {1, 0, std::numeric_limits<int>::max(), true},
};

TEST(MoveRule, ClosesOnlyOnALaterStepOfMoreThanFivePixels) {
    for (const MoveCase& c : moveCases) {
        EXPECT_EQ(moveRequestsClose(c.earlierMoves, c.dx, c.dy), c.closes)
            << "earlier " << c.earlierMoves << " dx " << c.dx << " dy " << c.dy;
    }
}

TEST(MoveRule, CountStopsAtItsLargestValue) {
    EXPECT_EQ(countedMove(0), 1);
    EXPECT_EQ(countedMove(41), 42);
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(countedMove(largest - 1), largest);
    EXPECT_EQ(countedMove(largest), largest);
}

TEST(MoveRule, CursorStepIsTheDifferenceAndWrapsAtTheEnds) {
    EXPECT_EQ(cursorStep(0, 0), 0);
    EXPECT_EQ(cursorStep(100, 106), 6);
    EXPECT_EQ(cursorStep(106, 100), -6);
    EXPECT_EQ(cursorStep(-20, 15), 35);
    EXPECT_EQ(cursorStep(0, 1023), 1023);
    const std::int32_t largest = std::numeric_limits<std::int32_t>::max();
    const std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(cursorStep(smallest, largest), -1);
    EXPECT_EQ(cursorStep(largest, smallest), 1);
}

TEST(ActivationRule, LossIsALowWordOfZero) {
    const struct {
        std::uintptr_t wParam;
        bool lost;
    } cases[] = {
        {0, true},           // WA_INACTIVE, or FALSE for the program and the caption
        {1, false},          // WA_ACTIVE, TRUE
        {2, false},          // WA_CLICKACTIVE
        {0x10000, true},     // WA_INACTIVE while minimised
        {0x10001, false},    // WA_ACTIVE while minimised
        {0xFFFF0000u, true}, // only the low word counts
    };
    for (const auto& c : cases) {
        EXPECT_EQ(losesActivation(c.wParam), c.lost) << std::hex << c.wParam;
    }
}

TEST(SystemCommandRule, SwallowsWhatWouldCloseMoveOrResizeTheSaver) {
    const struct {
        std::uintptr_t wParam;
        bool swallowed;
    } cases[] = {
        {0xF060, true},  // SC_CLOSE, Alt+F4
        {0xF140, true},  // SC_SCREENSAVE
        {0xF020, true},  // SC_MINIMIZE
        {0xF030, true},  // SC_MAXIMIZE
        {0xF120, true},  // SC_RESTORE
        {0xF010, true},  // SC_MOVE
        {0xF012, true},  // SC_MOVE by the caption, low bits set by the system
        {0xF000, true},  // SC_SIZE
        {0xF008, true},  // SC_SIZE from the bottom right corner
        {0xF100, false}, // SC_KEYMENU, F10 and Alt
        {0xF170, false}, // SC_MONITORPOWER
        {0xF130, false}, // SC_TASKLIST
        {0xF040, false}, // SC_NEXTWINDOW
        {0x0001, false}, // an item of a window's own menu
    };
    for (const auto& c : cases) {
        EXPECT_EQ(swallowsSystemCommand(c.wParam), c.swallowed) << std::hex << c.wParam;
    }
}

} // namespace
