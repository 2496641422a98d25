// The OpenGL 3.3 core entry points, for the GL backend's own .cpp files only. The
// functions come straight from the system's GL library, whichever of EGL or the
// window's context is current.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
