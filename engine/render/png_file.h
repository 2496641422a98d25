// Writes RGBA pixels to a PNG file: what screenshots are saved as.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the bottom up, as GL reads them

    [[nodiscard]] std::uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA; origin bottom left
};

// Returns an error message naming the file, or nothing when the file was written.
[[nodiscard]] std::optional<std::string> writePng(const std::filesystem::path& file, const RgbaImage& image);

}  // namespace engine
