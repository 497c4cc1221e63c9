// The saver window's decisions as pure functions of their inputs: what a close message does,
// when a mouse move ends the saver, when an activation message is a loss of activation. The
// window procedure makes the system calls around them.
#pragma once
#include <cstdint>

enum class CloseAction {
    Ignore,      // no close of the saver's own was asked for, or the prompt is up
    Destroy,     // within the password delay
    AskPassword, // past the delay: the password decides
};

// `nowTick` and `startTick` are GetTickCount() values in milliseconds; their difference is
// taken modulo 2^32, so a counter that wrapped since the start still gives the true time.
// `passwordDelay` is in seconds, the limit `passwordDelay` * 1000 milliseconds modulo 2^32;
// a close exactly at the limit is still within it.
CloseAction closeAction(bool closeRequested, bool promptActive, std::uint32_t nowTick,
                        std::uint32_t startTick, std::uint32_t passwordDelay);

// The move rule with mouse control off: `earlierMoves` is how many moves the rule counted
// before this one. The first move never closes (it measures from wherever the anchor was);
// a later one closes when it steps more than 5 pixels along either axis.
bool moveRequestsClose(std::int32_t earlierMoves, int dx, int dy);

// The count after one more move; it stops at its largest value instead of overflowing.
std::int32_t countedMove(std::int32_t moves);

// WM_ACTIVATE, WM_ACTIVATEAPP and WM_NCACTIVATE: the window or program loses activation
// when the low 16 bits of wParam are zero.
bool losesActivation(std::uintptr_t wParam);

// WM_SYSCOMMAND in the full-screen saver: true for the commands it swallows, those that would
// close, minimise, maximise, restore, move or size it, and a request to start a screen saver.
// The low four bits of the command are the system's own and do not count.
bool swallowsSystemCommand(std::uintptr_t wParam);
