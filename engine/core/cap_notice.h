// A cap that cuts the engine's work (frame clamp, physics steps, start and destroy
// rounds) says so in the log: one line when it engages, then at most one line every
// few seconds of real time, counting the times it engaged in between.
#pragma once

#include <string>

#include "engine/core/log.h"

namespace engine {

class CapNotice {
public:
    static constexpr double kQuietSeconds = 5.0;

    explicit CapNotice(const char* cap) : cap_(cap) {}
    // `detail()` gives what the cap cut this time; it is called only when a line is due.
    template <class Detail>
    void engaged(Log& log, double realTime, Detail&& detail) {
        if (logged_ && realTime - lastLine_ < kQuietSeconds) {
            ++quiet_;
            return;
        }
        std::string more = quiet_ > 0 ? fmt::format(" ({} more times since the last line)", quiet_) : std::string();
        log.print("cap: {}: {}{}", cap_, detail(), more);
        logged_ = true;
        lastLine_ = realTime;
        quiet_ = 0;
    }

private:
    const char* cap_;
    bool logged_ = false;
    double lastLine_ = 0;
    int quiet_ = 0;
};

}  // namespace engine
