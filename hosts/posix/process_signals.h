// The Linux hosts' process and its signals: what the handlers must reach lives here and nowhere
// else. SIGTERM, SIGINT and SIGHUP end the hack by that signal, as a daemon that stops its
// hacks expects: at once while it starts, after its clean-up once it draws, and within 50 ms
// whatever the display server does. A fault after the noted X connection went away is that
// connection's loss.
#pragma once

// First thing in main: the handlers, SIGPIPE ignored, closed standard descriptors opened on
// /dev/null. False when that cannot be done.
bool prepareHackProcess();

// The signal that asked for the end, 0 while none has.
int endSignal();

// The first frame is shown: from now on an end signal only asks for the end, and the loop
// cleans up before the process ends by it.
void markStartedUp();

// A descriptor that becomes readable when an end signal comes, for the loop's wait.
int endSignalDescriptor();

// The X connection's socket, for the fault handler; -1 while there is none.
void noteConnectionDescriptor(int descriptor);

// Ends the process by `number` with its default action. Async-signal-safe.
[[noreturn]] void dieBySignal(int number);
