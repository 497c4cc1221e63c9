// The saver window's OpenGL binding: its pixel format and its rendering context.
#pragma once
#include <windows.h>

// The pixel format the saver asks for: double-buffered RGBA of 32 bits with 24 depth bits.
PIXELFORMATDESCRIPTOR saverPixelFormatRequest();

// Chooses and sets that format on `dc` of `window`; false, after the set-up's error box, when it
// cannot.
bool setSaverPixelFormat(HWND window, HDC dc, bool fullScreen);

// The window's rendering context, current while this lives. Its end releases context and DC
// and, in the full-screen saver, lowers the running state, however the run ended.
class CurrentContext {
  public:
    CurrentContext(HWND window, HDC dc, bool fullScreen);
    ~CurrentContext();
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;

    // False when no context could be made or made current: the set-up's error box has been
    // shown, and nothing is left to release.
    bool current() const { return context != nullptr; }

  private:
    HWND window;
    HDC dc;
    bool fullScreen;
    HGLRC context = nullptr;
};
