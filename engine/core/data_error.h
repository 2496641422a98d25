// The one message bad data gets (a scene file, a replay, the scene list):
// "FILE: /json/pointer: reason".
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string pointer, std::string reason)
        : std::runtime_error(file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + reason),
          file_(std::move(file)), pointer_(std::move(pointer)), reason_(std::move(reason)) {}
    [[nodiscard]] const std::string& file() const { return file_; }
    [[nodiscard]] const std::string& pointer() const { return pointer_; }
    [[nodiscard]] const std::string& reason() const { return reason_; }

private:
    std::string file_, pointer_, reason_;
};

// Scene files are the commonest data; their loader speaks of scene errors.
using SceneError = DataError;

}  // namespace engine
