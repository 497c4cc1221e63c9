// The picture reader for systems without resources: the embedded bitmap files, decoded.
#include "picture.h"

#include "bmp_decode.h"
#include "embedded_pictures.h"

bool readPicture(int resourceId, int edge, unsigned char* rgba) {
    const EmbeddedPicture* picture = findEmbeddedPicture(resourceId);
    return picture != nullptr && decodeBmp(picture->data, picture->size, edge, rgba);
}
