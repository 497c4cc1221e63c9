// The password prompt drawn over a finished frame of the locked scene: a translucent panel low
// on the screen, a mark per typed character (never a character), its colours for checking and
// for a refusal. Sized from the buffer's pixel height, so that it looks the same at every
// output scale. Leaves every GL state as it found it: the next frame is drawn exactly as
// without it. GL 1.1.
#pragma once

#include "hosts/wayland/rules/lock_prompt.h"

void drawLockPrompt(const LockPrompt& prompt, int width, int height);
