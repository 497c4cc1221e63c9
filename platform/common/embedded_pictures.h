// The program's pictures compiled into the binary, for systems without resource sections.
#pragma once
#include <cstddef>

struct EmbeddedPicture {
    int resourceId;
    const unsigned char* data;
    std::size_t size;
};

// Null when the binary carries no picture of that number.
const EmbeddedPicture* findEmbeddedPicture(int resourceId);
