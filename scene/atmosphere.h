// Projection and the two atmospheres: background clear colour and a linear fog of that colour.
#pragma once

struct Atmosphere {
    float clearColour[4]; // also the fog colour
    float fogStart;       // eye distance, scene units
    float fogEnd;
};

extern const Atmosphere daySetupAtmosphere;
extern const Atmosphere dayToggleAtmosphere;
extern const Atmosphere nightAtmosphere;

// The perspective that setupView multiplied onto the identity, column-major; frames reload it.
extern double setupPerspective[16];

// Whether a copy of the setup perspective lies beneath the projection's top. setupView asks GL
// once; the first frame after it pushes the copy when there is none, and no frame asks again.
extern bool setupPerspectiveBeneath;

// Once per run, with the rendering context current: draws dayMode, sets viewport and
// perspective, enables light 0, runs setupScene and applies the atmosphere with its fog. Also
// the blend function and the sphere-map generation mode that every frame draws with.
void setupView(int width, int height);

// The perspective that setupView makes for a screen of aspect ratio `aspect` (width / height),
// into `out`. Leaves the top of the projection stack holding it (every frame reloads that top)
// and the modelview selected.
void perspectiveFor(float aspect, double out[16]);

// The viewport and setupPerspective of setupView for a new screen size, between frames.
void setViewSize(int width, int height);

// Switches between day and night; shows from the next frame on.
void toggleDayNight();
