// The minimaps' ground: the level's still scenery (land, quays, buildings, bridges, the
// camp) drawn once from straight above into a texture over the colour of open water, so a
// minimap shows the streets and the open bay under its icons. Internal to the GL backend.
#pragma once

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"

namespace engine::gl {

struct MapPicture {
    GLuint texture = 0;  // 0 while nothing has been drawn
    // The world x (left to right) and z (bottom to top) the texture covers.
    Vec2 min, max;

    [[nodiscard]] bool ready() const { return texture != 0 && max.x > min.x && max.y > min.y; }
};

}  // namespace engine::gl
