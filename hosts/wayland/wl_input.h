// The seat's keyboard, pointer and touch: a key, a button, the wheel, a pointer motion, a touch
// down or the pointer entering a surface again after it left one ends the run; its first
// entering (as a surface is mapped under it) does not (rules/pointer_rule.h).
#pragma once

#include "hosts/wayland/wayland_host.h"

// Follows the seat's abilities as they come and go (a keyboard plugged in, say).
void watchSeat(WaylandHost& host);

void forgetSeat(WaylandHost& host);
