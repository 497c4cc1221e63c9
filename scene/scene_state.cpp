/*
 * Holds the single scene that view setup and day/night toggling share.
 */
#include "scene_state.h"

SceneState scene;
