// The driver comes up through EGL on Mesa's surfaceless platform, which needs no X
// server or window and so cannot get in the way of SDL's display connection. Where that
// platform is missing, nothing is preloaded and the window opens as it always did.
#include "engine/render/gl/driver_preload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine::gl {

namespace {

void load() {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return;
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    // EGL shares one display per platform across the process; one that answers queries is
    // open already (an offscreen context's) and the driver with it.
    if (display == EGL_NO_DISPLAY || eglQueryString(display, EGL_VENDOR) != nullptr) return;
    EGLint major = 0, minor = 0;
    // The display stays initialised, as offscreen contexts leave theirs: the driver lets
    // go of a little memory each time one is closed and opened again, and an offscreen
    // context made later finds it ready.
    eglInitialize(display, &major, &minor);
}

}  // namespace

DriverPreload::DriverPreload() : thread_(load) {}

DriverPreload::~DriverPreload() { thread_.join(); }

}  // namespace engine::gl
