// The shadow projection, rebuilt from light 0's position every frame.
#include "core/render/shadow.h"

void shadowMatrix(const float lightPosition[4], float matrix[16]) {
    const double x = lightPosition[0];
    const double y = lightPosition[1];
    const double z = lightPosition[2];
    for (int i = 0; i < 16; ++i) {
        matrix[i] = 0.0f;
    }
    matrix[0] = 1.0f;
    matrix[4] = static_cast<float>(-x / y); // the second column carries y into x and z
    matrix[6] = static_cast<float>(-z / y);
    matrix[10] = 1.0f;
    matrix[15] = 1.0f;
}
