// A fixed script of drags and frames run through the camera and follower arithmetic, with the
// exact bit patterns of every value it touches. The native build's results are kept in
// camera_table_expected.inc (written by the camera_table tool); the Windows build must give
// the very same bits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CameraTableRow {
    std::string step;        // what ran before the values were taken
    std::uint32_t values[9]; // float bits: see cameraTableColumns
    std::uint64_t animPhase; // double bits
};

extern const char* const cameraTableColumns[9];

// Runs the script from its fixed start; leaves `scene` and the followers as the script ends.
std::vector<CameraTableRow> runCameraTable();

// One row as a line of camera_table_expected.inc.
std::string cameraTableLine(const CameraTableRow& row);
