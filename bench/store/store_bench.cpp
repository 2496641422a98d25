// What a set, a get and a flush cost on a file store in a temporary directory, with a
// memory store beside it for the part that is SQLite itself rather than the disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/store/store.h"

namespace {

namespace fs = std::filesystem;

class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "bayguard-store-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        auto result = engine::Store::open(dir_ / "settings.db", {});
        if (!result.store) throw std::runtime_error(result.error);
        store = std::move(result.store);
    }
    ~TempStore() {
        store.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    std::unique_ptr<engine::Store> store;

private:
    fs::path dir_;
};

// The same few keys written over and over, as the game does with coins and progress.
void BM_SetIntFile(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) {
        ++i;
        temp.store->setInt(i % 2 ? "coins" : "level", i);
    }
}
BENCHMARK(BM_SetIntFile);

// Every set a new key, so the table grows as the benchmark runs.
void BM_SetIntFileNewKeys(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) {
        ++i;
        temp.store->setInt("key" + std::to_string(i), i);
    }
}
BENCHMARK(BM_SetIntFileNewKeys);

void BM_SetStringFile(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) temp.store->setString("pilot", "Ray " + std::to_string(++i));
}
BENCHMARK(BM_SetStringFile);

void BM_GetIntFile(benchmark::State& state) {
    TempStore temp;
    for (int k = 0; k < 1000; ++k) temp.store->setInt("key" + std::to_string(k), k);
    temp.store->setInt("coins", 200);
    for (auto _ : state) benchmark::DoNotOptimize(temp.store->getInt("coins"));
}
BENCHMARK(BM_GetIntFile);

void BM_GetIntFileAbsent(benchmark::State& state) {
    TempStore temp;
    for (auto _ : state) benchmark::DoNotOptimize(temp.store->getInt("never-set", 7));
}
BENCHMARK(BM_GetIntFileAbsent);

// A set followed by a flush: the price of a durable sync point.
void BM_SetIntAndFlushFile(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) {
        temp.store->setInt("coins", ++i);
        temp.store->flush();
    }
}
BENCHMARK(BM_SetIntAndFlushFile);

void BM_SetIntMemory(benchmark::State& state) {
    auto store = engine::Store::memory();
    int i = 0;
    for (auto _ : state) {
        ++i;
        store->setInt(i % 2 ? "coins" : "level", i);
    }
}
BENCHMARK(BM_SetIntMemory);

void BM_GetIntMemory(benchmark::State& state) {
    auto store = engine::Store::memory();
    store->setInt("coins", 200);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("coins"));
}
BENCHMARK(BM_GetIntMemory);

void BM_OpenFile(benchmark::State& state) {
    TempStore temp;
    const fs::path file = temp.store->file();
    for (int k = 0; k < 100; ++k) temp.store->setInt("key" + std::to_string(k), k);
    temp.store.reset();
    for (auto _ : state) {
        auto result = engine::Store::open(file, {});
        if (!result.store) state.SkipWithError(result.error.c_str());
    }
}
BENCHMARK(BM_OpenFile);

}  // namespace
