// Pictures of the program as mipmapped, repeating textures of the current rendering context.
#pragma once
#include <cstdint>

// edge is 256 or 32. Leaves the new texture bound. A picture that cannot be read, or a mipmap
// chain that cannot be built, ends the process with status 1.
std::uint32_t loadTexture(int resourceId, int edge);
