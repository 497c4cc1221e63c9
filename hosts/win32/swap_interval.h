// The swap interval as the saver asks for it, shared with the measuring builds' least program.
#pragma once
#include <windows.h>

// With a context current on `dc`: one swap per display refresh where the driver offers
// WGL_EXT_swap_control; nothing otherwise.
void requestSwapInterval(HDC dc);
