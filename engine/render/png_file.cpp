// PNG writing on stb_image_write, kept private to this file.
#include "engine/render/png_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstring>

namespace engine {

// Reads single pixels of an RgbaImage and writes whole pictures out through stb_image_write.
// Outside the picture pixel() gives 0, which a fully transparent black pixel gives as well. Both
// functions count on four bytes per pixel with no padding between rows.
std::uint32_t RgbaImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return static_cast<std::uint32_t>(rgba[i]) << 24 | static_cast<std::uint32_t>(rgba[i + 1]) << 16 |
           static_cast<std::uint32_t>(rgba[i + 2]) << 8 | rgba[i + 3];
}

std::optional<std::string> writePng(const std::filesystem::path& file, const RgbaImage& image) {
    // stb gets only a pointer and the dimensions, so a buffer shorter than width * height * 4
    // would be read past its end.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return file.string() + ": no picture to write";
    // The file holds rows top down; the pixels come bottom up.
    stbi_flip_vertically_on_write(1);
    // A successful call need not reset errno, so an older error left there could be reported as
    // the reason for this failure.
    errno = 0;
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        std::string why = errno ? std::strerror(errno) : "write failed";
        return "cannot write " + file.string() + ": " + why;
    }
    return std::nullopt;
}

}  // namespace engine
