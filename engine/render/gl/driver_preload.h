// Loading the GL driver on a thread of its own while the window system starts on the
// main thread. A software driver brings a compiler with it (tens of MB of libraries to
// map and relocate, its code generator to set up), work that otherwise waits until SDL
// has its display and creates the window. The window's context then finds the driver
// loaded and starts sooner. Internal to the GL backend.
#pragma once

#include <thread>

namespace engine::gl {

class DriverPreload {
public:
    // Starts loading at once.
    DriverPreload();
    // Waits for the loading to end.
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

private:
    std::thread thread_;
};

}  // namespace engine::gl
