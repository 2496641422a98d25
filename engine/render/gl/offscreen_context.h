// A GL 3.3 core context with no window and no X server (EGL on Mesa's surfaceless
// platform), for headless screenshots, render tests and benchmarks. Drawing goes into a
// framebuffer object.
#pragma once

#include <memory>
#include <string>

namespace engine {

class OffscreenContext {
public:
    // Null, with `error` saying why, when no such context can be made here.
    [[nodiscard]] static std::unique_ptr<OffscreenContext> create(std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void makeCurrent();
    // The driver's own name for what draws ("llvmpipe ...").
    [[nodiscard]] std::string rendererName() const;

private:
    struct Impl;
    explicit OffscreenContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
