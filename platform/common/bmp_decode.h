// A decoder for the uncompressed Windows bitmaps that the program carries (4, 8 and 24 bits
// per pixel), yielding the texture loader's buffer.
#pragma once
#include <cstddef>

// Width and height of a bitmap file; false when it is not one this decoder reads.
bool bmpSize(const unsigned char* data, std::size_t size, int& width, int& height);

// Fills `rgba` with the top-left edge x edge pixels, bottom row of that square first, RGBA with
// alpha 255. False when the file is not readable or smaller than edge x edge.
bool decodeBmp(const unsigned char* data, std::size_t size, int edge, unsigned char* rgba);
