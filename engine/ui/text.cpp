// Rich-text runs and approximate measuring.
#include "engine/ui/text.h"

#include <algorithm>

namespace engine {

std::vector<TextRun> parseRichText(std::string_view s) {
    std::vector<TextRun> runs;
    int depth = 0;
    auto add = [&](std::string_view piece) {
        if (piece.empty()) return;
        // Depth counts nesting, so in "<b>a<b>b</b>c</b>" the c is still bold, and all three
        // letters end up in one run.
        bool bold = depth > 0;
        // Joining equal neighbours keeps a dropped tag from splitting a run: "a</b>b" gives the
        // single run "ab".
        if (!runs.empty() && runs.back().bold == bold) runs.back().text += piece;
        else runs.push_back({std::string(piece), bold});
    };
    std::size_t start = 0, i = 0;
    while (i < s.size()) {
        // Near the end compare looks at just the characters left, so a cut-off tag does not match
        // and stays text.
        if (s.compare(i, 3, "<b>") == 0) {
            add(s.substr(start, i - start));
            ++depth;
            i += 3;
            start = i;
        } else if (s.compare(i, 4, "</b>") == 0) {
            add(s.substr(start, i - start));
            depth = std::max(0, depth - 1);
            i += 4;
            start = i;
        } else {
            ++i;
        }
    }
    add(s.substr(start));
    return runs;
}

std::string Text::plainText() const {
    std::string out;
    for (const TextRun& r : runs()) out += r.text;
    return out;
}

Vec2 Text::preferredSize() const {
    // `line` carries over from run to run, because a change of style does not end a line.
    float widest = 0, line = 0;
    int lines = 1;
    for (const TextRun& r : runs()) {
        float advance = (r.bold ? kBoldGlyphAdvance : kGlyphAdvance) * static_cast<float>(fontSize);
        for (char c : r.text) {
            if (c == '\n') {
                widest = std::max(widest, line);
                line = 0;
                ++lines;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                line += advance;  // one glyph per UTF-8 code point
            }
        }
    }
    // The last line has no newline to close it. Empty text still counts as one line: at size 24 it
    // measures 0 by 28.8.
    widest = std::max(widest, line);
    return {widest, static_cast<float>(lines) * kLineHeight * static_cast<float>(fontSize)};
}

}  // namespace engine
