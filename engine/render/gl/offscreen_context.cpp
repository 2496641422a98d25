// EGL surfaceless context creation: the display, a 3.3 core context, no surface.
#include "engine/render/gl/offscreen_context.h"

#include <cstdio>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/render/gl/gl_api.h"

namespace engine {

// Opens a GL 3.3 core context through EGL that has no surface to draw on. The steps build on each
// other: find the display, initialise it, choose the API, create the context, make it current. A
// failing step puts its text in the caller's error string and returns null. On success the context
// is already current on the calling thread, so GL calls can follow at once.
struct OffscreenContext::Impl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

namespace {

// eglGetError hands out the last call's error and resets it, so this must run right after the
// failed step and before any cleanup call. A bad match reads "(EGL error 0x3009)".
std::string eglErrorText(const char* step) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string("offscreen rendering: ") + step + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(std::string& error) {
    auto impl = std::make_unique<Impl>();
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        error = "offscreen rendering: this EGL has no eglGetPlatformDisplayEXT (Mesa's libegl-mesa0 is needed)";
        return nullptr;
    }
    impl->display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (impl->display == EGL_NO_DISPLAY || !eglInitialize(impl->display, &major, &minor)) {
        error = eglErrorText("opening Mesa's surfaceless EGL display");
        return nullptr;
    }
    // EGL starts each thread on OpenGL ES; without this the context request would be taken as one
    // for ES.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglErrorText("binding the OpenGL API");
        eglTerminate(impl->display);
        return nullptr;
    }
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config is named because there is no surface whose pixel format it would have to match.
    impl->context = eglCreateContext(impl->display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (impl->context == EGL_NO_CONTEXT) {
        error = eglErrorText("creating a GL 3.3 core context");
        eglTerminate(impl->display);
        return nullptr;
    }
    if (!eglMakeCurrent(impl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl->context)) {
        error = eglErrorText("making the context current");
        eglDestroyContext(impl->display, impl->context);
        eglTerminate(impl->display);
        return nullptr;
    }
    return std::unique_ptr<OffscreenContext>(new OffscreenContext(std::move(impl)));
}

OffscreenContext::OffscreenContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// The context is released first, since EGL puts off destroying one that is still current. This
// leaves the calling thread with no current context, even if another one was current.
OffscreenContext::~OffscreenContext() {
    eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(impl_->display, impl_->context);
    // The display stays initialised: EGL shares it across the process, and another
    // context (the next test, the next screenshot) opens it again at no cost.
}

void OffscreenContext::makeCurrent() { eglMakeCurrent(impl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, impl_->context); }

// Does not make the context current itself; with none current glGetString returns null and the
// answer is "unknown".
std::string OffscreenContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "unknown";
}

}  // namespace engine
