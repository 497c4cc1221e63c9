// Pictures of the program as mipmapped, repeating textures of the current rendering context.
#pragma once
#include <cstdint>

// edge is 256 or 32. Leaves the new texture bound and returns its name; 0, which names no
// texture, when the picture cannot be read or its mipmap chain cannot be built: the host then
// ends the run, since a failure must not look like success to whoever started the saver.
std::uint32_t loadTexture(int resourceId, int edge);
