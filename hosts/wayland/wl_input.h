// The seat's keyboard and pointer: a key, a button, the wheel or a pointer motion ends the run;
// the pointer entering a surface (as one is mapped under it) does not.
#pragma once

#include "hosts/wayland/wayland_host.h"

// Follows the seat's abilities as they come and go (a keyboard plugged in, say).
void watchSeat(WaylandHost& host);

void forgetSeat(WaylandHost& host);
