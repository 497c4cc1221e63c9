// The password prompt's looks over time: shown by input, marks as typed, checking, a refusal
// shown for a while, hidden (and what was typed dropped) when left alone.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/wayland/rules/lock_prompt.h"

namespace {

enum class Step { Input, Typed, Checking, Wrong, Tick };

// A row is one call and what the prompt must look like right after it. The characters column is
// read only for Typed and is the total typed so far, not an addition: 1 and then 2 gives two
// marks.
struct Case {
    Step step;
    std::uint64_t at; // microseconds
    std::size_t characters;
    PromptLook look;
    std::size_t marks;
    bool drop; // what promptTick returned
};

// One prompt lives through all steps of a call, so each row builds on those before it, and each
// call starts from a fresh prompt.
void play(const char* name, const std::vector<Case>& steps) {
    SCOPED_TRACE(name);
    LockPrompt prompt;
    int number = 0;
    for (const Case& c : steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++number << " at " << c.at);
        // Only a tick can report a drop, so rows for the other steps must expect false.
        bool dropped = false;
        switch (c.step) {
        case Step::Input:
            promptInput(prompt, c.at);
            break;
        case Step::Typed:
            promptTyped(prompt, c.characters, c.at);
            break;
        case Step::Checking:
            promptChecking(prompt, c.at);
            break;
        case Step::Wrong:
            promptWrong(prompt, c.at);
            break;
        case Step::Tick:
            dropped = promptTick(prompt, c.at);
            break;
        }
        EXPECT_EQ(prompt.look, c.look);
        EXPECT_EQ(prompt.marks, c.marks);
        EXPECT_EQ(dropped, c.drop);
    }
}

constexpr std::uint64_t s = 1000000;
// Both limits come from the header, so the tables follow a change to them. Some rows mix them with
// fixed seconds, though, and stay in time order only while the refusal is shown for at most 3 s
// and the idle time is at most 25 s.
constexpr std::uint64_t wrong = wrongShownMicroseconds;
constexpr std::uint64_t idle = promptIdleMicroseconds;
using L = PromptLook;

// The limits are tested to the microsecond: one before, nothing has changed; exactly on it, the
// look changes.
TEST(LockPrompt, FollowsInputChecksAndTime) {
    play("typed, refused, shown a while, typed again",
         {{Step::Tick, 1 * s, 0, L::Hidden, 0, false},
          {Step::Input, 2 * s, 0, L::Typing, 0, false},
          {Step::Typed, 2 * s, 1, L::Typing, 1, false},
          {Step::Typed, 3 * s, 2, L::Typing, 2, false},
          {Step::Checking, 4 * s, 0, L::Checking, 2, false},
          // PAM's delay: a check never hides, however long it takes.
          {Step::Tick, 4 * s + idle + s, 0, L::Checking, 2, false},
          {Step::Wrong, 30 * s, 0, L::Wrong, 0, false},
          {Step::Tick, 30 * s + wrong - 1, 0, L::Wrong, 0, false},
          // A move alone does not cut the refusal short.
          {Step::Input, 30 * s + 1, 0, L::Wrong, 0, false},
          {Step::Tick, 30 * s + wrong, 0, L::Typing, 0, false},
          {Step::Typed, 33 * s, 1, L::Typing, 1, false}});
    play("typing during the refusal starts afresh at once",
         {{Step::Input, 1 * s, 0, L::Typing, 0, false},
          {Step::Typed, 1 * s, 1, L::Typing, 1, false},
          {Step::Checking, 2 * s, 0, L::Checking, 1, false},
          {Step::Wrong, 3 * s, 0, L::Wrong, 0, false},
          {Step::Typed, 3 * s + 1, 1, L::Typing, 1, false}});
    // The drop is reported once, by the tick that hides the prompt. The next tick finds it hidden
    // already and returns false.
    play("left alone with marks: hidden, what was typed dropped",
         {{Step::Input, 1 * s, 0, L::Typing, 0, false},
          {Step::Typed, 1 * s, 3, L::Typing, 3, false},
          {Step::Tick, 1 * s + idle - 1, 0, L::Typing, 3, false},
          {Step::Tick, 1 * s + idle, 0, L::Hidden, 0, true},
          {Step::Tick, 1 * s + idle + s, 0, L::Hidden, 0, false},
          {Step::Input, 100 * s, 0, L::Typing, 0, false}});
    // The idle time counts from the latest input. With input at 1 s + idle - 1, the tick one
    // microsecond later hides nothing, and the prompt goes at 1 s + 2 * idle - 1.
    play("input keeps it shown; hidden without marks drops nothing",
         {{Step::Input, 1 * s, 0, L::Typing, 0, false},
          {Step::Input, 1 * s + idle - 1, 0, L::Typing, 0, false},
          {Step::Tick, 1 * s + idle, 0, L::Typing, 0, false},
          {Step::Tick, 1 * s + 2 * idle - 1, 0, L::Hidden, 0, false}});
    // By the time the refusal comes, the last typing is more than an idle time ago, so counting
    // from it would hide the prompt at once. A refusal at time t is instead hidden at t + wrong +
    // idle.
    play("a refusal after a long check waits its whole idle time from the refusal",
         {{Step::Typed, 1 * s, 4, L::Typing, 4, false},
          {Step::Checking, 2 * s, 0, L::Checking, 4, false},
          {Step::Wrong, 2 * s + idle, 0, L::Wrong, 0, false},
          {Step::Tick, 2 * s + idle + wrong, 0, L::Typing, 0, false},
          {Step::Tick, 2 * s + idle + wrong + idle - 1, 0, L::Typing, 0, false},
          {Step::Tick, 2 * s + idle + wrong + idle, 0, L::Hidden, 0, false}});
    // Times are unsigned, so 5 s minus 10 s would wrap to a huge wait and hide the prompt or end
    // the refusal immediately. Both looks must survive an earlier time unchanged.
    play("a time passed in late counts as no time", {{Step::Typed, 10 * s, 2, L::Typing, 2, false},
                                                     {Step::Tick, 5 * s, 0, L::Typing, 2, false},
                                                     {Step::Wrong, 20 * s, 0, L::Wrong, 0, false},
                                                     {Step::Tick, 19 * s, 0, L::Wrong, 0, false}});
}

} // namespace
