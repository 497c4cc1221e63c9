// The picture reader for systems without resources: the embedded bitmap files, decoded.
#include "platform/picture.h"

#include "platform/common/bmp_decode.h"
#include "platform/common/embedded_pictures.h"

bool readPicture(int resourceId, int edge, unsigned char* rgba) {
    const EmbeddedPicture* picture = findEmbeddedPicture(resourceId);
    return picture != nullptr && decodeBmp(picture->data, picture->size, edge, rgba);
}
