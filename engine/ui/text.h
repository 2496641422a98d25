// A text label: its string (with <b>...</b> for bold), colour, size and alignment.
// Measuring here is approximate (a fixed advance per glyph), enough for layout without
// a font; the renderer shapes the real glyphs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/widget.h"

namespace engine {

enum class TextAlign { Left, Center, Right };

struct TextRun {
    std::string text;
    bool bold = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits rich text into runs of one style. Only <b> and </b> are markup; any other
// '<' is text. An unclosed <b> runs to the end; a stray </b> is dropped.
[[nodiscard]] std::vector<TextRun> parseRichText(std::string_view text);

class Text : public Widget {
public:
    std::string text;
    Color color = Color::black();
    int fontSize = 24;
    TextAlign align = TextAlign::Left;
    // Labels let touches through to what they sit on unless asked otherwise.
    bool raycastTarget = false;

    [[nodiscard]] bool isRaycastTarget() const override { return raycastTarget; }
    [[nodiscard]] std::vector<TextRun> runs() const { return parseRichText(text); }
    [[nodiscard]] std::string plainText() const;
    // Width of the longest line and height of all lines, in canvas units.
    [[nodiscard]] Vec2 preferredSize() const;
};

// Approximate advance of one glyph as a fraction of the font size.
inline constexpr float kGlyphAdvance = 0.5f;
inline constexpr float kBoldGlyphAdvance = 0.55f;
inline constexpr float kLineHeight = 1.2f;

}  // namespace engine
