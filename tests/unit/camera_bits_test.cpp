// The camera and follower arithmetic gives the native build's exact bits; built natively and
// for Windows, so that both builds are held to one table.
#include <gtest/gtest.h>

#include <iterator>

#include "tests/support/camera_table.h"

namespace {

const CameraTableRow expectedRows[] = {
#include "tests/support/camera_table_expected.inc"
};

TEST(CameraBits, DragsAndFramesGiveTheNativeBits) {
    const std::vector<CameraTableRow> rows = runCameraTable();
    ASSERT_EQ(rows.size(), std::size(expectedRows))
        << "regenerate with ./build/native/camera_table > tests/support/camera_table_expected.inc";
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].step);
        EXPECT_EQ(rows[i].step, expectedRows[i].step);
        for (int column = 0; column < 9; ++column) {
            EXPECT_EQ(rows[i].values[column], expectedRows[i].values[column])
                << cameraTableColumns[column] << ": got " << cameraTableLine(rows[i]);
        }
        EXPECT_EQ(rows[i].animPhase, expectedRows[i].animPhase) << "animPhase";
    }
}

} // namespace
