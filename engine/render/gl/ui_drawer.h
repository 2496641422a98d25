// Draws the 2D layer of a frame from the UI's draw list: images (sprites, tints, fills),
// rich text, sliders and on-screen controls that bring no picture of their own, the
// minimap views and the ad service's video panel. Internal to the GL backend.
#pragma once

#include "engine/core/engine.h"
#include "engine/render/gl/map_picture.h"
#include "engine/render/gl/painter_2d.h"

namespace engine::gl {

// `map` is the scenery seen from above that a minimap shows under its icons (when ready).
void drawUi(Engine& engine, Painter2D& painter, int width, int height, const MapPicture& map);

}  // namespace engine::gl
