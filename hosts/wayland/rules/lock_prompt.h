// What the password prompt over the locked scene shows, and when it goes: pure, on the times the
// host passes in. The buffer and its wiping are the host's; this says when to wipe it.
#pragma once
#include <cstddef>
#include <cstdint>

enum class PromptLook { Hidden, Typing, Checking, Wrong };

struct LockPrompt {
    PromptLook look = PromptLook::Hidden;
    std::size_t marks = 0;       // one per typed character
    std::uint64_t lastInput = 0; // microseconds, monotonic
    std::uint64_t changedAt = 0; // when the look last changed
};

// A refused password is shown this long: enough to be seen, after PAM's own delay has already
// been waited out while checking; typing again ends it sooner.
constexpr std::uint64_t wrongShownMicroseconds = 1500000;

// A prompt left alone this long hides, and what was typed is dropped: the scene comes back and
// a half-typed password does not wait in memory for whoever comes by. Long enough to pause
// while typing a long one.
constexpr std::uint64_t promptIdleMicroseconds = 20000000;

// Any input (a key, a button, a move): the prompt shows.
void promptInput(LockPrompt& prompt, std::uint64_t now);

// The buffer now holds `characters`; typing after a refusal starts afresh.
void promptTyped(LockPrompt& prompt, std::size_t characters, std::uint64_t now);

// The password went to be checked.
void promptChecking(LockPrompt& prompt, std::uint64_t now);

// It was refused (the buffer is already wiped).
void promptWrong(LockPrompt& prompt, std::uint64_t now);

// Time passing: Wrong turns to Typing with no marks after wrongShownMicroseconds; a prompt
// that is not Checking hides after promptIdleMicroseconds without input. True when what was
// typed must be dropped (the host wipes the buffer): it hid with marks shown.
bool promptTick(LockPrompt& prompt, std::uint64_t now);
