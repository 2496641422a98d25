// The driver comes up through EGL on Mesa's surfaceless platform, which needs no X
// server or window and so cannot get in the way of SDL's display connection. Where that
// platform is missing, nothing is preloaded and the window opens as it always did.
#include "engine/render/gl/driver_preload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace engine::gl {

DriverPreload::DriverPreload() : thread_([this] { run(); }) {}

DriverPreload::~DriverPreload() {
    release();
    thread_.join();
}

void DriverPreload::release() {
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    released_.notify_one();
}

void DriverPreload::run() {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = getDisplay ? getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                    : EGL_NO_DISPLAY;
    // EGL shares one display per platform across the process: one that an offscreen
    // context has open already (it answers queries) is left as it is.
    const bool ours = display != EGL_NO_DISPLAY && eglQueryString(display, EGL_VENDOR) == nullptr;
    EGLint major = 0, minor = 0;
    const bool up = ours && eglInitialize(display, &major, &minor);
    std::unique_lock lock(mutex_);
    released_.wait(lock, [this] { return done_; });
    lock.unlock();
    // The driver stays mapped: the window's context holds it too.
    if (up) eglTerminate(display);
}

}  // namespace engine::gl
