// An exclusive advisory lock on a sidecar file, held for the lifetime of the object; the
// system drops it when the process ends in any way, SIGKILL included.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine::store_detail {

struct LockAttempt;

class FileLock {
public:
    // Creates `lockFile` when absent and takes the lock without waiting.
    [[nodiscard]] static LockAttempt acquire(const std::filesystem::path& lockFile);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

struct LockAttempt {
    std::optional<FileLock> lock;  // empty when not acquired
    bool heldElsewhere = false;    // true when another holder has it
    std::string error;             // why not, naming the lock file
};

}  // namespace engine::store_detail
