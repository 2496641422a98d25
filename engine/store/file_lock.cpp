// flock() on a sidecar file: the lock belongs to this open file description, so a second
// open in the same process is refused just like one from another process.
#include "engine/store/file_lock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine::store_detail {

LockAttempt FileLock::acquire(const std::filesystem::path& lockFile) {
    // O_CLOEXEC: a program we start must not keep the store locked after we exit.
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {std::nullopt, false,
                fmt::format("cannot create lock file {}: {}", lockFile.string(), std::strerror(errno))};
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return {std::nullopt, true, {}};
        return {std::nullopt, false,
                fmt::format("cannot lock {}: {}", lockFile.string(), std::strerror(error))};
    }
    return {FileLock(fd), false, {}};
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Closing the descriptor releases the lock; the sidecar file stays, since removing it
// would race with a copy that is opening it right now.
FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine::store_detail
