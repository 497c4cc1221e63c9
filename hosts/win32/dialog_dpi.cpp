#include "hosts/win32/dialog_dpi.h"

#include <string>

#include "hosts/win32/system_entry.h"
#include "hosts/win32/window_events.h"

namespace {

// The dialog's DPI and the font made for it, kept on the dialog itself.
const char dpiProperty[] = "gyrolith dialog dpi";
const char fontProperty[] = "gyrolith dialog font";

HMODULE user32() {
    return GetModuleHandleA("user32.dll");
}

// shcore.dll (Windows 8.1 on) from the system folder, never by a bare name.
HMODULE shcore() {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    return LoadLibraryA((std::string(folder) + "\\shcore.dll").c_str());
}

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The DPI of the monitor under `window`: per window from Windows 10 1607, per monitor from
// 8.1, else the system's, which is then every monitor's.
UINT monitorDpi(HWND window) {
    using ForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = findEntry<ForWindow>(user32(), "GetDpiForWindow");
    if (forWindow != nullptr) {
        const UINT dpi = forWindow(window);
        if (dpi != 0) {
            return dpi;
        }
    }
    using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    static const auto forMonitor = findEntry<ForMonitor>(shcore(), "GetDpiForMonitor");
    UINT x = 0;
    UINT y = 0;
    if (forMonitor != nullptr &&
        SUCCEEDED(forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST),
                             0 /* MDT_EFFECTIVE_DPI */, &x, &y)) &&
        y != 0) {
        return y;
    }
    return systemDpi();
}

// The DPI the dialog manager made the dialog for: a per-monitor v2 thread's dialogs are made
// for their monitor (Windows 10 1703 on), every other for the system's DPI.
UINT madeForDpi(HWND dialog) {
    using ThreadContext = DPI_AWARENESS_CONTEXT(WINAPI*)();
    using SameContexts = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT);
    const auto threadContext = findEntry<ThreadContext>(user32(), "GetThreadDpiAwarenessContext");
    const auto same = findEntry<SameContexts>(user32(), "AreDpiAwarenessContextsEqual");
    if (threadContext != nullptr && same != nullptr &&
        same(threadContext(), DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        return monitorDpi(dialog);
    }
    return systemDpi();
}

UINT dialogDpi(HWND dialog) {
    const auto dpi = static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropA(dialog, dpiProperty)));
    return dpi != 0 ? dpi : madeForDpi(dialog);
}

// The dialog manager's measures of a font: the average width of the letters, half rounded,
// and the height; four and eight dialog units.
SIZE baseUnits(HFONT font) {
    SIZE units{0, 0};
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return units;
    }
    HGDIOBJ before = SelectObject(screen, font);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent{};
    TEXTMETRICA metrics{};
    if (GetTextExtentPoint32A(screen, letters, 52, &extent) && GetTextMetricsA(screen, &metrics)) {
        units.cx = (extent.cx / 26 + 1) / 2;
        units.cy = metrics.tmHeight;
    }
    SelectObject(screen, before);
    ReleaseDC(nullptr, screen);
    return units;
}

// A picture keeps its pixels: scaling it would blur it, so only its place moves.
bool isPicture(HWND control) {
    char name[16] = "";
    GetClassNameA(control, name, sizeof name);
    return lstrcmpiA(name, "Static") == 0 &&
           (GetWindowLongA(control, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP;
}

// From pixels of one font's dialog units to another's, as the dialog manager would have
// placed the template with the new font.
struct Rescale {
    SIZE from;
    SIZE to;
    int x(int value) const { return MulDiv(value, to.cx, from.cx); }
    int y(int value) const { return MulDiv(value, to.cy, from.cy); }
};

void placeControls(HWND dialog, const Rescale& scale) {
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        const bool picture = isPicture(control);
        const int width = picture ? r.right - r.left : scale.x(r.right - r.left);
        const int height = picture ? r.bottom - r.top : scale.y(r.bottom - r.top);
        SetWindowPos(control, nullptr, scale.x(r.left), scale.y(r.top), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The controls' font at the new DPI; the dialog's own font is the dialog manager's and is left
// to it. Null where none could be made.
HFONT fontFor(HWND dialog, UINT from, UINT to, HFONT& current) {
    HWND first = GetWindow(dialog, GW_CHILD);
    current =
        reinterpret_cast<HFONT>(SendMessageA(first != nullptr ? first : dialog, WM_GETFONT, 0, 0));
    // The wide form: the template's face name has no narrow spelling, and a narrow copy would
    // name another font.
    LOGFONTW face{};
    if (current == nullptr || GetObjectW(current, sizeof face, &face) != sizeof face) {
        return nullptr;
    }
    face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(to), static_cast<int>(from));
    face.lfWidth = MulDiv(face.lfWidth, static_cast<int>(to), static_cast<int>(from));
    return CreateFontIndirectW(&face);
}

void useFont(HWND dialog, HFONT font) {
    for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (auto earlier = static_cast<HFONT>(GetPropA(dialog, fontProperty))) {
        DeleteObject(earlier);
    }
    SetPropA(dialog, fontProperty, font);
}

// The outer rectangle the system gives a client area of `client` at `dpi`, its top left
// corner at `corner`.
RECT frameAround(HWND dialog, SIZE client, UINT dpi, POINT corner) {
    RECT frame{0, 0, client.cx, client.cy};
    const auto style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    using AdjustForDpi = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    const auto adjustForDpi = findEntry<AdjustForDpi>(user32(), "AdjustWindowRectExForDpi");
    if (adjustForDpi == nullptr || !adjustForDpi(&frame, style, FALSE, exStyle, dpi)) {
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    }
    OffsetRect(&frame, corner.x - frame.left, corner.y - frame.top);
    return frame;
}

// Where the system suggests a rectangle, the dialog goes to its corner: the system chose it to
// keep the dialog on the monitor it reached. Its size is the font's, as the dialog manager's.
void scaleDialog(HWND dialog, UINT to, const RECT* suggested) {
    const UINT from = dialogDpi(dialog);
    if (to == from || to == 0) {
        return;
    }
    HFONT current = nullptr;
    HFONT font = fontFor(dialog, from, to, current);
    if (font == nullptr) {
        return;
    }
    const Rescale scale{baseUnits(current), baseUnits(font)};
    if (scale.from.cx <= 0 || scale.from.cy <= 0 || scale.to.cx <= 0 || scale.to.cy <= 0) {
        DeleteObject(font);
        return;
    }
    SetPropA(dialog, dpiProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(to)));
    RECT outer{};
    GetWindowRect(dialog, &outer);
    const POINT corner = suggested != nullptr ? POINT{suggested->left, suggested->top}
                                              : POINT{outer.left, outer.top};
    RECT client{};
    GetClientRect(dialog, &client);
    const SIZE wanted{scale.x(client.right), scale.y(client.bottom)};
    const RECT frame = frameAround(dialog, wanted, to, corner);
    SetWindowPos(dialog, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame is not always the one the system says it would be at that DPI (it may keep
    // the system's own): the client area is made the wanted one by what it came to.
    GetClientRect(dialog, &client);
    if (client.right != wanted.cx || client.bottom != wanted.cy) {
        SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + wanted.cx - client.right,
                     frame.bottom - frame.top + wanted.cy - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    useFont(dialog, font);
    placeControls(dialog, scale);
    InvalidateRect(dialog, nullptr, TRUE);
}

} // namespace

void layOutDialogForMonitor(HWND dialog) {
    using ChangeBehavior = BOOL(WINAPI*)(HWND, int, int);
    if (const auto behavior = findEntry<ChangeBehavior>(user32(), "SetDialogDpiChangeBehavior")) {
        const int all = 0x0001 | 0x0002 | 0x0004; // DDC_DISABLE_ALL: no resize, no relayout
        behavior(dialog, all, all);
    }
    SetPropA(dialog, dpiProperty,
             reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(madeForDpi(dialog))));
    scaleDialog(dialog, monitorDpi(dialog), nullptr);
}

void followDialogDpi(HWND dialog, UINT dpi, const RECT* suggested) {
    const bool readable =
        suggested != nullptr && readableBytes(suggested, sizeof *suggested) == sizeof *suggested;
    scaleDialog(dialog, dpi, readable ? suggested : nullptr);
}

void forgetDialogDpi(HWND dialog) {
    RemovePropA(dialog, dpiProperty);
    if (auto font = static_cast<HFONT>(RemovePropA(dialog, fontProperty))) {
        DeleteObject(font);
    }
}
