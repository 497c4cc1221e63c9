// The picture reader on Windows: the bitmap resource, read pixel by pixel through GDI.
#include "picture.h"

#include <windows.h>

bool readPicture(int resourceId, int edge, unsigned char* rgba) {
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId),
                                        IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    if (bitmap == nullptr) {
        return false;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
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
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return true;
}
