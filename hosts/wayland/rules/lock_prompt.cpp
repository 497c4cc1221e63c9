#include "hosts/wayland/rules/lock_prompt.h"

namespace {

// A clock that stands still or a time passed in late is no time at all.
std::uint64_t since(std::uint64_t then, std::uint64_t now) {
    return now > then ? now - then : 0;
}

void show(LockPrompt& prompt, PromptLook look, std::uint64_t now) {
    if (prompt.look != look) {
        prompt.look = look;
        prompt.changedAt = now;
    }
}

} // namespace

void promptInput(LockPrompt& prompt, std::uint64_t now) {
    prompt.lastInput = now;
    if (prompt.look == PromptLook::Hidden) {
        show(prompt, PromptLook::Typing, now);
    }
}

void promptTyped(LockPrompt& prompt, std::size_t characters, std::uint64_t now) {
    prompt.lastInput = now;
    prompt.marks = characters;
    if (prompt.look != PromptLook::Checking) {
        show(prompt, PromptLook::Typing, now);
    }
}

void promptChecking(LockPrompt& prompt, std::uint64_t now) {
    show(prompt, PromptLook::Checking, now);
}

void promptWrong(LockPrompt& prompt, std::uint64_t now) {
    prompt.marks = 0;
    // Shown for its whole time even if it repeats the look.
    prompt.look = PromptLook::Wrong;
    prompt.changedAt = now;
}

bool promptTick(LockPrompt& prompt, std::uint64_t now) {
    if (prompt.look == PromptLook::Wrong &&
        since(prompt.changedAt, now) >= wrongShownMicroseconds) {
        show(prompt, PromptLook::Typing, now);
    }
    if (prompt.look == PromptLook::Hidden || prompt.look == PromptLook::Checking) {
        return false;
    }
    // Idle from the last input or the last change, whichever came later: a refusal after a long
    // check is shown in full, and its prompt then waits as long as a fresh one.
    const std::uint64_t from =
        prompt.lastInput > prompt.changedAt ? prompt.lastInput : prompt.changedAt;
    if (since(from, now) < promptIdleMicroseconds) {
        return false;
    }
    const bool drop = prompt.marks > 0;
    prompt.marks = 0;
    show(prompt, PromptLook::Hidden, now);
    return drop;
}
