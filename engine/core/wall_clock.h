// The device's local date and time to whole seconds, for rules that follow the calendar
// (a daily reward). It reads the system clock unless code has set it, so tests and
// tools can move the date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// A local calendar date and time of day, as a wall clock shows it.
struct LocalDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..days in the month
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;

    // A real date of the Gregorian calendar (year 1..9999) and a time of day.
    [[nodiscard]] bool valid() const;
    // Seconds from 1970-01-01 00:00:00 on the same wall clock, ignoring time zones and
    // daylight saving: two wall-clock readings are compared as the clock shows them.
    [[nodiscard]] std::int64_t wallSeconds() const;
    [[nodiscard]] static LocalDateTime fromWallSeconds(std::int64_t seconds);
    // "2024-03-05 07:08:09".
    [[nodiscard]] std::string text() const;
    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class WallClock {
public:
    // The system's local time, or the time set, truncated to whole seconds.
    [[nodiscard]] LocalDateTime now() const;
    // Holds the clock at `t` (it stands still) until it is advanced, set again or reset.
    void set(const LocalDateTime& t) { fixed_ = t.wallSeconds(); }
    // Moves a set clock on (or back, for a negative amount); a system clock is first
    // pinned to the present.
    void advance(std::int64_t seconds);
    void useSystemClock() { fixed_.reset(); }
    [[nodiscard]] bool isSet() const { return fixed_.has_value(); }

private:
    std::optional<std::int64_t> fixed_;
};

}  // namespace engine
