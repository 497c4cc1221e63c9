// Prints the native build's table of drags and frames, the expected values of the camera bit
// test: ./build/native/camera_table > tests/support/camera_table_expected.inc
#include <cstdio>

#include "tests/support/camera_table.h"

int main() {
    std::printf("// Written by the camera_table tool from the native build; do not edit.\n");
    for (const CameraTableRow& row : runCameraTable()) {
        std::printf("%s\n", cameraTableLine(row).c_str());
    }
    return 0;
}
