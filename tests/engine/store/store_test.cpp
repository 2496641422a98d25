// Main paths of the store, run against both a file store and a memory store: each kind
// set and read back, reading as another kind, fallbacks, remove, clear and list order.
#include <cmath>
#include <limits>
#include <optional>

#include "test_support.h"

namespace {

using engine::Store;
using store_test::Log;
using store_test::TempDir;

// Runs the same checks on a store in a file and on one in memory, so both have to agree on values,
// kinds and order. SetUp makes an empty store of the kind the parameter names, the test body works
// on it, and TearDown fails the test if anything was logged. Conversions come from a table whose
// rows pair a setter with what the getters must return. The last two tests take no parameter and
// check memory stores alone.
enum class Backend { File, Memory };

class StoreTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory) {
            store = Store::memory();
        } else {
            store = store_test::openStore(dir / "settings.db", log);
        }
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // store without checking it.
        ASSERT_TRUE(store);
    }
    void TearDown() override { EXPECT_TRUE(log.lines.empty()) << log.lines.front(); }

    // Members are destroyed in reverse order: the store closes first, while its log and directory
    // still exist.
    TempDir dir;
    Log log;
    std::unique_ptr<Store> store;
};

// The fallbacks show where a conversion is refused: a string reads as -99 through the number
// getters, even "42", and a number reads as "fallback" through getString.
struct KindCase {
    const char* name;
    std::function<void(Store&, std::string_view)> set;
    Store::Value stored;  // what get() must return
    int asInt;            // getInt with fallback -99
    float asFloat;        // getFloat with fallback -99
    std::string asString; // getString with fallback "fallback"
};

// These are also the results for numbers beyond the range of int: 1e20 and 2 to the 40th read as
// kIntMax, negative infinity as kIntMin.
const int kIntMax = std::numeric_limits<int>::max();
const int kIntMin = std::numeric_limits<int>::min();

// Floats read as int lose their fraction toward zero, so 2.75 gives 2 and -2.75 gives -2. The
// string with a NUL is given its length, 6, because a plain literal would end after the "a"; the
// bytes are a, NUL, b, a space and the two of one UTF-8 letter.
const KindCase kKindCases[] = {
    {"int", [](Store& s, std::string_view k) { s.setInt(k, 200); }, std::int64_t{200}, 200, 200.0f, "fallback"},
    {"negative_int", [](Store& s, std::string_view k) { s.setInt(k, -7); }, std::int64_t{-7}, -7, -7.0f, "fallback"},
    {"int_limits", [](Store& s, std::string_view k) { s.setInt(k, kIntMin); }, std::int64_t{kIntMin}, kIntMin,
     static_cast<float>(kIntMin), "fallback"},
    {"float", [](Store& s, std::string_view k) { s.setFloat(k, 2.75f); }, 2.75, 2, 2.75f, "fallback"},
    {"negative_float_truncates_toward_zero", [](Store& s, std::string_view k) { s.setFloat(k, -2.75f); }, -2.75, -2,
     -2.75f, "fallback"},
    {"whole_float_stays_float", [](Store& s, std::string_view k) { s.setFloat(k, 3.0f); }, 3.0, 3, 3.0f, "fallback"},
    {"huge_float_clamps_as_int", [](Store& s, std::string_view k) { s.setFloat(k, 1e20f); },
     static_cast<double>(1e20f), kIntMax, 1e20f, "fallback"},
    {"infinity", [](Store& s, std::string_view k) { s.setFloat(k, -INFINITY); }, -static_cast<double>(INFINITY),
     kIntMin, -INFINITY, "fallback"},
    {"string", [](Store& s, std::string_view k) { s.setString(k, "Bay 3"); }, std::string("Bay 3"), -99, -99.0f,
     "Bay 3"},
    {"numeric_string_is_a_string", [](Store& s, std::string_view k) { s.setString(k, "42"); }, std::string("42"), -99,
     -99.0f, "42"},
    {"empty_string", [](Store& s, std::string_view k) { s.setString(k, ""); }, std::string(), -99, -99.0f, ""},
    {"string_with_nul_and_utf8",
     [](Store& s, std::string_view k) { s.setString(k, std::string_view("a\0b \xc3\xa9", 6)); },
     std::string("a\0b \xc3\xa9", 6), -99, -99.0f, std::string("a\0b \xc3\xa9", 6)},
    {"wide_int_through_value", [](Store& s, std::string_view k) { s.set(k, std::int64_t{1} << 40); },
     std::int64_t{1} << 40, kIntMax, static_cast<float>(std::int64_t{1} << 40), "fallback"},
    {"double_through_value", [](Store& s, std::string_view k) { s.set(k, 0.1); }, 0.1, 0, 0.1f, "fallback"},
    {"string_through_value", [](Store& s, std::string_view k) { s.set(k, std::string("x")); }, std::string("x"), -99,
     -99.0f, "x"},
};

TEST_P(StoreTest, EachKindReadsBackAndAsOtherKinds) {
    for (const KindCase& c : kKindCases) {
        SCOPED_TRACE(c.name);
        c.set(*store, c.name);
        EXPECT_TRUE(store->has(c.name));
        EXPECT_EQ(store->get(c.name), std::optional<Store::Value>(c.stored));
        EXPECT_EQ(store->getInt(c.name, -99), c.asInt);
        EXPECT_EQ(store->getFloat(c.name, -99.0f), c.asFloat);
        EXPECT_EQ(store->getString(c.name, "fallback"), c.asString);
    }
    // The row names serve as keys, so equal counts show that no row overwrote another.
    EXPECT_EQ(store->list().size(), std::size(kKindCases));
}

TEST_P(StoreTest, AbsentKeyReadsAsTheFallback) {
    store->setInt("coins", 5);
    EXPECT_FALSE(store->has("gems"));
    EXPECT_EQ(store->get("gems"), std::nullopt);
    EXPECT_EQ(store->getInt("gems", 17), 17);
    // With no fallback given, an absent key reads as 0, or as an empty string from getString.
    EXPECT_EQ(store->getInt("gems"), 0);
    EXPECT_EQ(store->getFloat("gems", 0.25f), 0.25f);
    EXPECT_EQ(store->getString("gems", "none"), "none");
    EXPECT_EQ(store->getString("gems"), "");
}

TEST_P(StoreTest, SetReplacesTheValueAndItsKind) {
    store->setInt("level", 3);
    store->setInt("level", 4);
    EXPECT_EQ(store->getInt("level"), 4);
    store->setString("level", "four");
    EXPECT_EQ(store->get("level"), std::optional<Store::Value>(std::string("four")));
    // The string replaced the number together with its kind, so the earlier 4 must not show
    // through.
    EXPECT_EQ(store->getInt("level", -1), -1);
    EXPECT_EQ(store->list().size(), 1u);
}

TEST_P(StoreTest, RemoveTakesOneKeyAndClearTakesAll) {
    store->setInt("a", 1);
    store->setFloat("b", 2.0f);
    store->setString("c", "3");
    store->remove("b");
    // Removing a key that was never set does nothing, and TearDown checks that it isn't logged
    // either.
    store->remove("never-set");
    EXPECT_FALSE(store->has("b"));
    EXPECT_EQ(store->getFloat("b", -1.0f), -1.0f);
    EXPECT_TRUE(store->has("a"));
    EXPECT_TRUE(store->has("c"));

    store->clear();
    EXPECT_TRUE(store->list().empty());
    EXPECT_FALSE(store->has("a"));
    // A cleared store stays usable, and a key it held before can be set again.
    store->setInt("a", 9);
    EXPECT_EQ(store->getInt("a"), 9);
}

TEST_P(StoreTest, ListIsSortedByKeyBytes) {
    for (const char* key : {"zeta", "Zeta", "a.b", "ab", "a", "", "\xc3\xa9t\xc3\xa9", "a b", "10", "9"}) {
        store->setString(key, std::string("v-") + key);
    }
    std::vector<std::string> keys;
    for (const auto& entry : store->list()) {
        keys.push_back(entry.key);
        EXPECT_EQ(entry.value, Store::Value("v-" + entry.key));
    }
    // Keys compare as bytes, not as numbers or words: "10" comes before "9", capitals before small
    // letters, and a space before a dot before "b". The accented key comes last because its first
    // byte, 0xc3, is above "z"; a comparison of signed chars would put it near the front.
    const std::vector<std::string> expected = {"", "10", "9", "Zeta", "a", "a b", "a.b", "ab", "zeta",
                                               "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(keys, expected);
}

TEST_P(StoreTest, EmptyKeyIsAKeyLikeAnyOther) {
    store->setInt("", 12);
    EXPECT_TRUE(store->has(""));
    EXPECT_EQ(store->getInt(""), 12);
    // Removing the empty key must take away that entry, not be ignored as if no key had been
    // given.
    store->remove("");
    EXPECT_FALSE(store->has(""));
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, ::testing::Values(Backend::File, Backend::Memory),
                         [](const auto& info) { return info.param == Backend::File ? "File" : "Memory"; });

TEST(StoreMemory, HasNoFile) {
    auto store = Store::memory();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->file().empty());
    store->setInt("x", 1);
    // There is no file to write to, so flush must simply leave the value in place.
    store->flush();
    EXPECT_EQ(store->getInt("x"), 1);
}

TEST(StoreMemory, EachMemoryStoreIsItsOwn) {
    auto first = Store::memory();
    auto second = Store::memory();
    first->setInt("x", 1);
    EXPECT_FALSE(second->has("x"));
}

}  // namespace
