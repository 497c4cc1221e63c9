#include "core/render/texture.h"

#include <vector>

#include "platform/gl.h"
#include "platform/picture.h"

std::uint32_t loadTexture(int resourceId, int edge) {
    if (edge <= 0 || edge > 256) {
        return 0;
    }
    // Only for the load: a run loads its two pictures once.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(edge) * edge * 4);
    if (!readPicture(resourceId, edge, pixels.data())) {
        return 0;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, edge, edge, GL_RGBA, GL_UNSIGNED_BYTE,
                          pixels.data()) != 0) {
        return 0;
    }
    return name;
}
