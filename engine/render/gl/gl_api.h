// The OpenGL 3.3 core entry points, for the GL backend's own .cpp files only. The
// functions come straight from the system's GL library, whichever of EGL or the
// window's context is current.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace engine::gl {

// The bound 2D texture is read smoothly and never repeats past its edges: what a picture
// drawn once and shown stretched (a render target, the font atlas) needs.
inline void setLinearClamp() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace engine::gl
