// Reading the program's pictures into the texture loader's buffer.
#pragma once

// Fills `rgba` with edge x edge texels of red, green, blue and alpha 255, the picture's
// bottom row first, each row from left to right. The picture is taken to be edge x edge.
// False when the picture is missing or cannot be read.
bool readPicture(int resourceId, int edge, unsigned char* rgba);
