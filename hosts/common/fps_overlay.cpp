/*
 * Measures the frame rate and draws it as bitmap text over a finished frame. The counting function
 * rewrites the overlay's text once a period of at least a second has passed, and the drawing
 * function shows whatever text is there, so the two meet only in that structure. The glyphs are
 * enlarged at compile time into the layout glBitmap reads, and drawing just looks them up.
 */
#include "hosts/common/fps_overlay.h"

#include <cstdio>
#include <cstring>

#include "platform/gl.h"

namespace {

// 5 x 7 glyphs, one byte a row from the top, the five high bits used.
struct Glyph {
    char c;
    unsigned char rows[7];
};
constexpr Glyph glyphs[] = {
    {'0', {0x70, 0x88, 0x98, 0xA8, 0xC8, 0x88, 0x70}},
    {'1', {0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70}},
    {'2', {0x70, 0x88, 0x08, 0x10, 0x20, 0x40, 0xF8}},
    {'3', {0xF8, 0x10, 0x20, 0x10, 0x08, 0x88, 0x70}},
    {'4', {0x10, 0x30, 0x50, 0x90, 0xF8, 0x10, 0x10}},
    {'5', {0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70}},
    {'6', {0x30, 0x40, 0x80, 0xF0, 0x88, 0x88, 0x70}},
    {'7', {0xF8, 0x08, 0x10, 0x20, 0x40, 0x40, 0x40}},
    {'8', {0x70, 0x88, 0x88, 0x70, 0x88, 0x88, 0x70}},
    {'9', {0x70, 0x88, 0x88, 0x78, 0x08, 0x10, 0x60}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x60}},
    {':', {0x00, 0x60, 0x60, 0x00, 0x60, 0x60, 0x00}},
    {'F', {0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0x80}},
    {'P', {0xF0, 0x88, 0x88, 0xF0, 0x80, 0x80, 0x80}},
    {'S', {0x78, 0x80, 0x80, 0x70, 0x08, 0x08, 0xF0}},
    {' ', {0, 0, 0, 0, 0, 0, 0}},
};

// Each glyph doubled to 10 x 14, as glBitmap wants it: bottom row first, two bytes a row.
constexpr int scale = 2;
constexpr int glyphWidth = 5 * scale;
constexpr int glyphHeight = 7 * scale;
// A glyph is 10 pixels wide and 2 more separate it from the next, so characters start 12 pixels
// apart.
constexpr int advance = glyphWidth + scale;
constexpr std::size_t glyphCount = sizeof glyphs / sizeof glyphs[0];

struct Bitmaps {
    unsigned char rows[glyphCount][glyphHeight * 2];
};

// Made by the compiler, so that no table is filled at run time.
constexpr Bitmaps doubledGlyphs() {
    Bitmaps out{};
    for (std::size_t g = 0; g < glyphCount; ++g) {
        for (int y = 0; y < glyphHeight; ++y) {
            // Flips the glyph while doubling it: y of 0 and 1 both read row 6, the bottom one, and
            // y of 12 and 13 read row 0.
            const unsigned char source = glyphs[g].rows[6 - y / scale];
            unsigned wide = 0;
            for (int x = 0; x < glyphWidth; ++x) {
                // Each source bit sets two neighbouring bits: 0x80 is seen at x of 0 and 1 and
                // gives 0xC000. The ten pixels fill the high end of 16 bits, so the second byte
                // carries the last two.
                if (source & (0x80 >> (x / scale))) {
                    wide |= 0x8000u >> x;
                }
            }
            out.rows[g][y * 2] = static_cast<unsigned char>(wide >> 8);
            out.rows[g][y * 2 + 1] = static_cast<unsigned char>(wide & 0xFF);
        }
    }
    return out;
}

constexpr Bitmaps bitmaps = doubledGlyphs();

// Null for a character without a glyph; a new character in the text needs an entry in the table.
const unsigned char* bitmapFor(char c) {
    for (std::size_t g = 0; g < glyphCount; ++g) {
        if (glyphs[g].c == c) {
            return bitmaps.rows[g];
        }
    }
    return nullptr;
}

} // namespace

void countFpsFrame(FpsOverlay& overlay, std::uint64_t nowMicroseconds) {
    if (!overlay.started) {
        overlay.started = true;
        overlay.periodStart = nowMicroseconds;
    }
    ++overlay.framesInPeriod;
    // The subtraction is unsigned, so the caller's clock must not run backwards.
    const std::uint64_t elapsed = nowMicroseconds - overlay.periodStart;
    if (elapsed >= 1000000) {
        // Divides by the time that really passed, not by a nominal second: 90 frames in 1500000
        // microseconds give 60.0.
        std::snprintf(overlay.text, sizeof overlay.text, "FPS: %.1f",
                      static_cast<double>(overlay.framesInPeriod) * 1e6 /
                          static_cast<double>(elapsed));
        overlay.periodStart = nowMicroseconds;
        overlay.framesInPeriod = 0;
    }
}

void drawFpsOverlay(const FpsOverlay& overlay, int width, int height) {
    const char* text = overlay.text;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // The attribute stack does not hold the matrices, so both are pushed separately. The
    // projection set here makes one unit one pixel, with the origin at the lower left.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // A dark plate, so the digits read on the pale day background too.
    const int margin = 8;
    const int length = static_cast<int>(std::strlen(text));
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    // For nine characters the plate runs from 4 to 118 across and from 4 to 26 up, 4 pixels beyond
    // the text on each side, as the last advance includes a 2 pixel gap.
    glRecti(margin - 4, margin - 4, margin + length * advance + 2, margin + glyphHeight + 4);

    // The colour must come before glRasterPos2i, which captures it for the bitmaps that follow.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Rows are two bytes with no padding; the default alignment of 4 would misread them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2i(margin, margin);
    for (int i = 0; i < length; ++i) {
        const unsigned char* bitmap = bitmapFor(text[i]);
        glBitmap(glyphWidth, glyphHeight, 0.0f, 0.0f, static_cast<float>(advance), 0.0f, bitmap);
    }

    // The modelview matrix is still selected, so it is popped first. The attributes go last, as
    // they bring back the caller's matrix mode.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopClientAttrib();
    glPopAttrib();
}
