// The pictures the program carries: sizes, depths, and none of the greys that loading them
// with LR_LOADMAP3DCOLORS would swap for system colours.
#include <gtest/gtest.h>

#include <vector>

#include "platform/common/bmp_decode.h"
#include "platform/common/embedded_pictures.h"

namespace {

struct PictureCase {
    int resourceId;
    int width;
    int height;
    int bits;
};

const PictureCase pictureCases[] = {
    {112, 256, 256, 8}, {115, 256, 256, 24}, {127, 32, 32, 24},
    {128, 32, 32, 24},  {126, 160, 15, 4},   {114, 160, 120, 24},
};

TEST(Pictures, SizesDepthsAndNoRemappedGreys) {
    for (const PictureCase& c : pictureCases) {
        SCOPED_TRACE(c.resourceId);
        const EmbeddedPicture* file = findEmbeddedPicture(c.resourceId);
        ASSERT_NE(file, nullptr);
        int width = 0, height = 0;
        ASSERT_TRUE(bmpSize(file->data, file->size, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(file->data[28], c.bits);
        // The decoder reads squares: the banner's left 15 x 15 here, its whole table below.
        if (c.bits <= 8) {
            const unsigned char* palette = file->data + 54;
            for (int k = 0; k < (1 << c.bits); ++k) {
                const unsigned char* e = palette + k * 4;
                const bool grey = e[0] == e[1] && e[1] == e[2];
                EXPECT_FALSE(grey && (e[0] == 128 || e[0] == 192 || e[0] == 223)) << "entry " << k;
            }
        }
        const int edge = c.width < c.height ? c.width : c.height;
        std::vector<unsigned char> rgba(edge * edge * 4);
        ASSERT_TRUE(decodeBmp(file->data, file->size, edge, rgba.data()));
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
            const bool grey = r == g && g == b;
            ASSERT_FALSE(grey && (r == 128 || r == 192 || r == 223)) << "texel " << i / 4;
            ASSERT_EQ(rgba[i + 3], 255);
        }
    }
}

// A pale ground of greys from about 188 to 252, crossed by darker veins: a picture that is
// clipped, darkened, washed out or flat fails one of these.
TEST(Pictures, MarbleIsAPaleGroundWithDarkerVeins) {
    const EmbeddedPicture* file = findEmbeddedPicture(112);
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> rgba(256 * 256 * 4);
    ASSERT_TRUE(decodeBmp(file->data, file->size, 256, rgba.data()));
    double sum = 0;
    int lowest = 255, highest = 0, veins = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        sum += rgba[i];
        lowest = rgba[i] < lowest ? rgba[i] : lowest;
        highest = rgba[i] > highest ? rgba[i] : highest;
        veins += rgba[i] < 200 ? 1 : 0;
    }
    const double texels = 256.0 * 256.0;
    EXPECT_NEAR(sum / texels, 212, 3);
    EXPECT_NEAR(lowest, 188, 4);
    EXPECT_NEAR(highest, 252, 2);
    // About a seventh of the texels lie in the veins.
    EXPECT_GT(veins / texels, 0.07);
    EXPECT_LT(veins / texels, 0.30);
}

TEST(BmpDecode, RejectsTruncatedAndUndersizedFiles) {
    const EmbeddedPicture* file = findEmbeddedPicture(127);
    ASSERT_NE(file, nullptr);
    std::vector<unsigned char> rgba(64 * 64 * 4);
    EXPECT_FALSE(decodeBmp(file->data, file->size, 64, rgba.data()));
    EXPECT_FALSE(decodeBmp(file->data, file->size - 1, 32, rgba.data()));
    EXPECT_FALSE(decodeBmp(file->data, 20, 32, rgba.data()));
    EXPECT_FALSE(decodeBmp(nullptr, 0, 32, rgba.data()));
    EXPECT_TRUE(decodeBmp(file->data, file->size, 32, rgba.data()));
}

} // namespace
