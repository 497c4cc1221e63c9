// Ending the process from deep inside the portable code (a picture that cannot be loaded).
#pragma once

// The one thing the host needs done before such an end, such as lowering the system's
// screen-saver-running state. Null clears it.
void setBeforeProcessEnd(void (*hook)());

// Runs the registered hook, then ends the process with `status` at once.
[[noreturn]] void endProcess(int status);
