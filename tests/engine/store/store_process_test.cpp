// The store across processes: what one run of the game set is there for the next, whether
// it closed the store, left without closing, or was killed between two sets.
#include <csignal>

#include "test_support.h"

namespace {

using engine::Store;
using store_test::Log;
using store_test::TempDir;
namespace fs = std::filesystem;

enum class Ending { CloseTheStore, ExitWithoutClosing };

class StoreReopenTest : public ::testing::TestWithParam<Ending> {
protected:
    TempDir dir;
    fs::path file = dir / "settings.db";
    Log log;
};

TEST_P(StoreReopenTest, ValuesSetInAnotherProcessAreThere) {
    const Ending ending = GetParam();
    const int status = store_test::runInChild([&] {
        auto result = Store::open(file, {});
        if (!result.store) return 1;
        result.store->setInt("coins", 200);
        result.store->setFloat("volume", 0.5f);
        result.store->setString("pilot", "Ray");
        result.store->setInt("gone", 1);
        result.store->remove("gone");
        if (ending == Ending::CloseTheStore) result.store.reset();
        _exit(0);  // no destructors: a store still open is abandoned as in a crash
    });
    ASSERT_EQ(status, 0);

    auto store = store_test::openStore(file, log);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get("coins"), std::optional<Store::Value>(std::int64_t{200}));
    EXPECT_EQ(store->get("volume"), std::optional<Store::Value>(0.5));
    EXPECT_EQ(store->getString("pilot"), "Ray");
    EXPECT_FALSE(store->has("gone"));
    EXPECT_EQ(store->list().size(), 3u);
    EXPECT_TRUE(log.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, StoreReopenTest,
                         ::testing::Values(Ending::CloseTheStore, Ending::ExitWithoutClosing),
                         [](const auto& info) {
                             return info.param == Ending::CloseTheStore ? "CloseTheStore" : "ExitWithoutClosing";
                         });

// The child sets keys one after another and reports each through a pipe once the set has
// returned; the parent kills it with SIGKILL after `reportsBeforeKill` reports.
class StoreKillTest : public ::testing::TestWithParam<int> {
protected:
    TempDir dir;
    fs::path file = dir / "settings.db";
    Log log;
};

[[noreturn]] void setKeysForever(const fs::path& file, int reportFd) {
    auto result = Store::open(file, {});
    if (!result.store) _exit(1);
    for (std::int32_t i = 0; i < 1'000'000; ++i) {
        const std::string key = "key" + std::to_string(i);
        switch (i % 3) {
            case 0: result.store->setInt(key, i); break;
            case 1: result.store->setFloat(key, static_cast<float>(i) + 0.5f); break;
            default: result.store->setString(key, "value " + std::to_string(i)); break;
        }
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(3);
}

void expectKeyHolds(const Store& store, std::int32_t i) {
    const std::string key = "key" + std::to_string(i);
    switch (i % 3) {
        case 0: EXPECT_EQ(store.get(key), std::optional<Store::Value>(std::int64_t{i})) << key; break;
        case 1: EXPECT_EQ(store.get(key), std::optional<Store::Value>(static_cast<double>(i) + 0.5)) << key; break;
        default: EXPECT_EQ(store.get(key), std::optional<Store::Value>("value " + std::to_string(i))) << key; break;
    }
}

TEST_P(StoreKillTest, EverySetReportedBeforeTheKillIsThere) {
    const int reportsBeforeKill = GetParam();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ends[0]);
        setKeysForever(file, ends[1]);
    }
    close(ends[1]);

    std::int32_t last = -1;
    std::int32_t report = 0;
    int reports = 0;
    while (reports < reportsBeforeKill && read(ends[0], &report, sizeof report) == sizeof report) {
        last = report;
        ++reports;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Reports written after the last one read, before the kill landed, count as well.
    while (read(ends[0], &report, sizeof report) == sizeof report) last = report;
    close(ends[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";
    ASSERT_GE(last, reportsBeforeKill - 1);

    auto store = store_test::openStore(file, log);  // the lock went with the killed process
    ASSERT_TRUE(store);
    for (std::int32_t i = 0; i <= last; ++i) expectKeyHolds(*store, i);
    // The set under way at the kill may or may not have been committed; nothing past it.
    EXPECT_LE(store->list().size(), static_cast<std::size_t>(last) + 2);
    EXPECT_TRUE(log.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(KillPoints, StoreKillTest, ::testing::Values(1, 37, 400, 1500));

}  // namespace
