// Uncompressed BMP decoding, bounds-checked against the file's size throughout.
#include "platform/common/bmp_decode.h"

#include <cstdint>

namespace {

std::uint32_t u16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Header {
    std::uint32_t pixelOffset;
    std::uint32_t infoSize;
    std::int32_t width;
    std::int32_t height; // positive: bottom-up rows
    std::uint32_t bits;
    std::uint32_t paletteCount;
};

bool readHeader(const unsigned char* data, std::size_t size, Header& h) {
    if (data == nullptr || size < 54 || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    h.pixelOffset = u32(data + 10);
    h.infoSize = u32(data + 14);
    h.width = static_cast<std::int32_t>(u32(data + 18));
    h.height = static_cast<std::int32_t>(u32(data + 22));
    h.bits = u16(data + 28);
    std::uint32_t compression = u32(data + 30);
    h.paletteCount = u32(data + 46);
    if (h.infoSize < 40 || compression != 0 || h.width <= 0 || h.height == 0 ||
        h.height == INT32_MIN || h.width > 65535 || h.height > 65535 || h.height < -65535) {
        return false;
    }
    if (h.bits != 4 && h.bits != 8 && h.bits != 24) {
        return false;
    }
    if (h.bits <= 8 && h.paletteCount == 0) {
        h.paletteCount = 1u << h.bits;
    }
    return true;
}

} // namespace

bool bmpSize(const unsigned char* data, std::size_t size, int& width, int& height) {
    Header h{};
    if (!readHeader(data, size, h)) {
        return false;
    }
    width = h.width;
    height = h.height < 0 ? -h.height : h.height;
    return true;
}

bool decodeBmp(const unsigned char* data, std::size_t size, int edge, unsigned char* rgba) {
    Header h{};
    if (!readHeader(data, size, h) || edge <= 0) {
        return false;
    }
    const std::int32_t height = h.height < 0 ? -h.height : h.height;
    if (h.width < edge || height < edge) {
        return false;
    }
    const std::size_t stride = ((static_cast<std::size_t>(h.width) * h.bits + 31) / 32) * 4;
    if (h.pixelOffset > size || stride * static_cast<std::size_t>(height) > size - h.pixelOffset) {
        return false;
    }
    const unsigned char* palette = data + 14 + h.infoSize;
    if (h.bits <= 8) {
        const std::size_t paletteEnd = 14 + static_cast<std::size_t>(h.infoSize) +
                                       static_cast<std::size_t>(h.paletteCount) * 4;
        if (h.paletteCount > 256 || paletteEnd > h.pixelOffset) {
            return false;
        }
    }
    unsigned char* out = rgba;
    // Output row 0 is the picture's bottom row of the square (top row y = edge - 1).
    for (int y = edge - 1; y >= 0; --y) {
        const std::size_t fileRow =
            h.height > 0 ? static_cast<std::size_t>(height - 1 - y) : static_cast<std::size_t>(y);
        const unsigned char* row = data + h.pixelOffset + fileRow * stride;
        for (int x = 0; x < edge; ++x) {
            unsigned char r = 0, g = 0, b = 0;
            if (h.bits == 24) {
                b = row[x * 3];
                g = row[x * 3 + 1];
                r = row[x * 3 + 2];
            } else {
                std::uint32_t index =
                    h.bits == 8 ? row[x] : ((row[x / 2] >> ((x % 2 == 0) ? 4 : 0)) & 0x0F);
                if (index >= h.paletteCount) {
                    return false;
                }
                b = palette[index * 4];
                g = palette[index * 4 + 1];
                r = palette[index * 4 + 2];
            }
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = 255;
            out += 4;
        }
    }
    return true;
}
