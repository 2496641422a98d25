// Rich-text runs and approximate text measuring.
#include <gtest/gtest.h>

#include "engine/ui/text.h"

namespace {

using engine::TextRun;

// Neighbouring text of the same weight forms one run, and nested bold ends only with the outer
// tag. An unclosed tag lasts to the end, a stray closing tag vanishes and unknown tags stay as
// text.
TEST(RichText, BoldTagsSplitRuns) {
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"plain", {{"plain", false}}},
        {"<b>Enjoying Bayguard?</b>", {{"Enjoying Bayguard?", true}}},
        {"a <b>b</b> c", {{"a ", false}, {"b", true}, {" c", false}}},
        {"<b>open", {{"open", true}}},
        {"x</b>y", {{"xy", false}}},
        {"<b>a<b>b</b>c</b>", {{"abc", true}}},
        {"1 < 2 <i>", {{"1 < 2 <i>", false}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::parseRichText(c.text), c.runs) << c.text;
}

TEST(RichText, MeasuresGlyphsNotBytesOrTags) {
    engine::Text t;
    t.fontSize = 20;
    t.text = "ab";
    EXPECT_FLOAT_EQ(t.preferredSize().x, 20);
    EXPECT_FLOAT_EQ(t.preferredSize().y, 24);
    t.text = "<b>ab</b>\n\xc3\xa9";  // bold line, then one two-byte glyph
    EXPECT_FLOAT_EQ(t.preferredSize().x, 22);
    EXPECT_FLOAT_EQ(t.preferredSize().y, 48);
    EXPECT_EQ(t.plainText(), "ab\n\xc3\xa9");
}

}  // namespace
