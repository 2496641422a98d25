// Small helpers for the store tests: a temporary directory per test, whole-file reads and
// writes, a log that keeps its lines, and running code in a forked child.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/store.h"

namespace store_test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "bayguard-store-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }
    [[nodiscard]] fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

struct Log {
    std::vector<std::string> lines;
    [[nodiscard]] engine::Store::LogSink sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

// Runs `body` in a forked child and returns its exit status, or -1 if a signal ended it.
// The child leaves with _exit, so nothing of the parent's is torn down twice.
inline int runInChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Opens a store that must open; fails the test otherwise.
inline std::unique_ptr<engine::Store> openStore(const fs::path& file, Log& log) {
    auto result = engine::Store::open(file, log.sink());
    EXPECT_TRUE(result.store) << result.error;
    EXPECT_EQ(result.error, "");
    return std::move(result.store);
}

}  // namespace store_test
