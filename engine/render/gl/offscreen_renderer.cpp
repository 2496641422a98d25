// The offscreen framebuffer: colour and depth renderbuffers of the requested size.
#include "engine/render/gl/offscreen_renderer.h"

#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/offscreen_context.h"

namespace engine {

// Renders the engine's picture or a message into a framebuffer object of fixed size and reads it
// back. create builds the context, the two renderbuffers, the framebuffer and then the renderer,
// each needing the one before. Drawing and reading first make the context current and bind the
// framebuffer, so they work even if other GL code ran in between.
struct OffscreenRenderer::Impl {
    std::unique_ptr<OffscreenContext> context;
    int width = 0, height = 0;
    GLuint fbo = 0, color = 0, depth = 0;
    std::unique_ptr<Renderer> renderer;

    // Also cleans up after a create that stopped halfway: without a context there is nothing to
    // free, and GL ignores names that are still 0. The renderer goes while the context is current;
    // the context itself is destroyed last, being the first member.
    ~Impl() {
        if (!context) return;
        context->makeCurrent();
        renderer.reset();
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
};

// Relies on OffscreenContext::create leaving its context current for the GL calls below. On an
// early return impl's destructor frees what was made so far.
std::unique_ptr<OffscreenRenderer> OffscreenRenderer::create(int width, int height, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->context = OffscreenContext::create(error);
    if (!impl->context) return nullptr;
    impl->width = width;
    impl->height = height;
    glGenRenderbuffers(1, &impl->color);
    glBindRenderbuffer(GL_RENDERBUFFER, impl->color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &impl->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, impl->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &impl->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, impl->fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, impl->color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, impl->depth);
    // A zero size, or one above the driver's renderbuffer limit, ends up here, as the attachments
    // then have no usable storage.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen rendering: a " + std::to_string(width) + " x " + std::to_string(height) +
                " framebuffer cannot be made on this driver";
        return nullptr;
    }
    try {
        impl->renderer = std::make_unique<Renderer>();
    } catch (const std::exception& e) {
        error = std::string("offscreen rendering: ") + e.what();
        return nullptr;
    }
    return std::unique_ptr<OffscreenRenderer>(new OffscreenRenderer(std::move(impl)));
}

OffscreenRenderer::OffscreenRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::render(Engine& engine) {
    impl_->context->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    impl_->renderer->draw(engine, impl_->width, impl_->height);
    // Waits until the drawing is really done, so time measured around this call includes it.
    glFinish();
}

void OffscreenRenderer::renderMessage(std::string_view title, std::string_view body) {
    impl_->context->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    impl_->renderer->drawMessage(title, body, impl_->width, impl_->height);
    glFinish();
}

RgbaImage OffscreenRenderer::pixels() const {
    impl_->context->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return impl_->renderer->readPixels(impl_->width, impl_->height);
}

// Unlike render and pixels, this does not make the context current; a caller using the renderer
// directly has to see to that.
Renderer& OffscreenRenderer::renderer() { return *impl_->renderer; }
int OffscreenRenderer::width() const { return impl_->width; }
int OffscreenRenderer::height() const { return impl_->height; }
std::string OffscreenRenderer::driverName() const { return impl_->context->rendererName(); }

}  // namespace engine
