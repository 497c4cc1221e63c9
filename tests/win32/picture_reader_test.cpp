// The GDI reader of the bitmap resources and the decoder of the embedded files agree.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/bmp_decode.h"
#include "platform/common/embedded_pictures.h"
#include "platform/picture.h"

namespace {

// Reads each picture twice, through readPicture from the program's resources and through decodeBmp
// from the embedded file, and requires the two buffers to match byte for byte. The edge is the
// side of a square in pixels, at four bytes each.
struct PictureCase {
    int resourceId;
    int edge;
};

TEST(PictureReader, ResourceAndEmbeddedFileGiveTheSameBuffer) {
    for (const PictureCase c : {PictureCase{112, 256}, PictureCase{115, 256}, PictureCase{127, 32},
                                PictureCase{128, 32}}) {
        SCOPED_TRACE(c.resourceId);
        std::vector<unsigned char> fromResource(c.edge * c.edge * 4, 0);
        // Filled with 1 where the other buffer has 0, so a byte that neither reader writes shows
        // up as a difference.
        std::vector<unsigned char> fromFile(c.edge * c.edge * 4, 1);
        ASSERT_TRUE(readPicture(c.resourceId, c.edge, fromResource.data()));
        const EmbeddedPicture* file = findEmbeddedPicture(c.resourceId);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(decodeBmp(file->data, file->size, c.edge, fromFile.data()));
        EXPECT_EQ(fromResource, fromFile);
    }
}

TEST(PictureReader, MissingResourceIsReported) {
    unsigned char buffer[32 * 32 * 4];
    EXPECT_FALSE(readPicture(4242, 32, buffer));
}

} // namespace
