// The picture reader on Windows: the bitmap resource, read through GDI in one call when it has
// the expected size (a call per texel cost tens of milliseconds of the start), else texel by
// texel, which reads a smaller picture as white beyond its edges.
#include "platform/picture.h"

#include <windows.h>

#include <vector>

namespace {

bool readWhole(HDC dc, HBITMAP bitmap, int edge, unsigned char* rgba) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = edge;
    info.bmiHeader.biHeight = edge; // positive: the bottom row first, as the buffer wants
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<unsigned char> bgrx(static_cast<std::size_t>(edge) * edge * 4);
    if (GetDIBits(dc, bitmap, 0, edge, bgrx.data(), &info, DIB_RGB_COLORS) != edge) {
        return false;
    }
    for (std::size_t i = 0; i < bgrx.size(); i += 4) {
        rgba[i] = bgrx[i + 2];
        rgba[i + 1] = bgrx[i + 1];
        rgba[i + 2] = bgrx[i];
        rgba[i + 3] = 255;
    }
    return true;
}

void readTexelByTexel(HDC dc, int edge, unsigned char* rgba) {
    unsigned char* out = rgba;
    for (int y = edge - 1; y >= 0; --y) {
        for (int x = 0; x < edge; ++x) {
            COLORREF colour = GetPixel(dc, x, y);
            out[0] = GetRValue(colour);
            out[1] = GetGValue(colour);
            out[2] = GetBValue(colour);
            out[3] = 255;
            out += 4;
        }
    }
}

} // namespace

bool readPicture(int resourceId, int edge, unsigned char* rgba) {
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId),
                                        IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    if (bitmap == nullptr) {
        return false;
    }
    BITMAP shape = {};
    const bool exact = GetObjectA(bitmap, sizeof(shape), &shape) == sizeof(shape) &&
                       shape.bmWidth == edge && shape.bmHeight == edge && shape.bmBitsPixel >= 24;
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBits wants the bitmap selected into no DC; GetPixel reads it from one.
    if (!exact || !readWhole(dc, bitmap, edge, rgba)) {
        HGDIOBJ previous = SelectObject(dc, bitmap);
        readTexelByTexel(dc, edge, rgba);
        SelectObject(dc, previous);
    }
    DeleteDC(dc);
    DeleteObject(bitmap);
    return true;
}
