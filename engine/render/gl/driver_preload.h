// Loading the GL driver on a thread of its own while the window system starts on the
// main thread. A software driver brings a compiler with it (tens of MB of libraries to
// map and relocate, its code generator to set up), work that otherwise waits until SDL
// has its display and creates the window. The window's context then finds the driver
// loaded and starts at once. Internal to the GL backend.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine::gl {

class DriverPreload {
public:
    // Starts loading at once.
    DriverPreload();
    // Waits for the thread (which lets go of its display first).
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    // The window's context is up: the preload's own display is no longer needed and goes,
    // on the preload's thread. The driver stays loaded for the window.
    void release();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace engine::gl
