#include "core/render/texture.h"

#include "platform/gl.h"
#include "platform/picture.h"
#include "platform/process_end.h"

namespace {
// Holds the largest picture; one load at a time on the one thread, so no heap is needed.
unsigned char pixelBuffer[256 * 256 * 4];
} // namespace

std::uint32_t loadTexture(int resourceId, int edge) {
    if (edge <= 0 || edge > 256 || !readPicture(resourceId, edge, pixelBuffer)) {
        endProcess(1);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // A failure here must not look like success to whoever started the saver.
    if (gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, edge, edge, GL_RGBA, GL_UNSIGNED_BYTE,
                          pixelBuffer) != 0) {
        endProcess(1);
    }
    return name;
}
