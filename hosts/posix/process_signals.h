// The Linux hosts' process and its signals: what the handlers must reach lives here and nowhere
// else. SIGTERM, SIGINT and SIGHUP end the hack by that signal, as a daemon that stops its
// hacks expects: at once while it starts, after its clean-up once it draws, and within 50 ms
// whatever the display server does. A fault after the noted connection went away is that
// connection's loss.
#pragma once
#include <cstdint>

// First thing in main: the handlers, SIGPIPE ignored, closed standard descriptors opened on
// /dev/null. False when that cannot be done.
bool prepareProcess();

// In a child after fork(), which inherits no timer: the end signals' timer of its own.
void renewAfterFork();

// The signal that asked for the end, 0 while none has.
int endSignal();

// The first frame is shown: from now on an end signal only asks for the end, and the loop
// cleans up before the process ends by it.
void markStartedUp();

// The display connection's socket and the line that says it was lost ("NAME: lost the
// connection to ...\n", a literal: the fault handler writes it as it is). A fault once that socket
// has hung up ends the process with status 1 and that line.
void noteConnection(int descriptor, const char* lostLine);

// Waits up to `microseconds` until the connection's socket has something to read, an end signal
// comes, or the time is up. True when the socket is readable (or hung up).
bool waitOnConnection(int descriptor, std::uint64_t microseconds);

// Ends the process by `number` with its default action. Async-signal-safe.
[[noreturn]] void dieBySignal(int number);
