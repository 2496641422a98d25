// The text form of stored values, as the command line and `inspect` show them.
#include "test_support.h"

namespace {

using engine::Store;
using engine::formatStoreValue;

// One table row pairs a value with its exact text, quotes and escapes included.
struct FormatCase {
    Store::Value value;
    const char* text;
};

class FormatStoreValueTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatStoreValueTest, ShowsTheValue) {
    EXPECT_EQ(formatStoreValue(GetParam().value), GetParam().text);
}

// A double keeps a decimal part even when whole, so 3.0 reads "3.0" while the integer 200 reads
// "200". The sign of -0.0 is checked through the text, since -0.0 == 0.0 holds for the numbers
// themselves. 0.1f widened to double is about 0.10000000149, yet must still read "0.1". In
// strings, quotes and backslashes each gain a backslash.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatStoreValueTest,
    ::testing::Values(FormatCase{std::int64_t{200}, "200"}, FormatCase{std::int64_t{-5}, "-5"},
                      FormatCase{std::int64_t{0}, "0"},
                      FormatCase{std::int64_t{1} << 40, "1099511627776"},
                      FormatCase{0.5, "0.5"}, FormatCase{3.0, "3.0"}, FormatCase{-2.0, "-2.0"},
                      FormatCase{0.0, "0.0"}, FormatCase{-0.0, "-0.0"},
                      FormatCase{static_cast<double>(0.1f), "0.1"}, FormatCase{0.1, "0.1"},
                      FormatCase{123456.0, "123456.0"},
                      FormatCase{1e20, "1.0e+20"}, FormatCase{2.5e-7, "2.5e-07"},
                      FormatCase{std::numeric_limits<double>::infinity(), "inf"},
                      FormatCase{std::string("Ray"), "\"Ray\""}, FormatCase{std::string(), "\"\""},
                      FormatCase{std::string("say \"hi\""), R"("say \"hi\"")"},
                      FormatCase{std::string(R"(C:\bay)"), R"("C:\\bay")"}));

}  // namespace
