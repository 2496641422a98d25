// Picks a free "unreadable" name beside the store file and renames the file and its
// journal files to it.
#include "engine/store/keep_aside.h"

#include <array>
#include <ctime>
#include <system_error>

#include <fmt/format.h>

namespace engine::store_detail {
namespace {

namespace fs = std::filesystem;

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

std::string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

bool taken(const fs::path& name) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(name, ec))) return true;
    for (const char* suffix : kJournalSuffixes) {
        if (fs::exists(fs::symlink_status(withSuffix(name, suffix), ec))) return true;
    }
    return false;
}

fs::path freeAsideName(const fs::path& file) {
    const fs::path base = withSuffix(file, ".unreadable-" + localTimeStamp());
    fs::path name = base;
    for (int counter = 2; taken(name); ++counter) name = withSuffix(base, fmt::format("-{}", counter));
    return name;
}

// Renames `from` to `to` when `from` exists; returns the error message, empty on success.
std::string moveIfPresent(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) return {};
    fs::rename(from, to, ec);
    if (!ec) return {};
    return fmt::format("cannot move {} aside to {}: {}", from.string(), to.string(), ec.message());
}

}  // namespace

AsideResult keepAside(const fs::path& file) {
    const fs::path name = freeAsideName(file);
    // The main file goes first: should a journal file then fail to move, the store is
    // still refused rather than opened over a journal that belongs to another file.
    if (std::string error = moveIfPresent(file, name); !error.empty()) return {{}, error};
    for (const char* suffix : kJournalSuffixes) {
        std::string error = moveIfPresent(withSuffix(file, suffix), withSuffix(name, suffix));
        if (!error.empty()) return {{}, error};
    }
    return {name, {}};
}

}  // namespace engine::store_detail
