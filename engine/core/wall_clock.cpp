// Calendar arithmetic of the wall clock on the proleptic Gregorian calendar.
#include "engine/core/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {

constexpr std::int64_t kDay = 86400;

// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table directly, so it has to be 1..12 before this is called.
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Days from 1970-01-01 to y-m-d (the civil-date algorithm of the Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February therefore
    // belong to the year before.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is shifted by 399 first to round down to
    // its 400-year era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Day of the March-based year, 0 for 1 March: 5 March gives (0 + 2) / 5 + 5 - 1 = 4.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days. 1970-01-01 becomes year 1969, era 4, day 135080 of the era: 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

}  // namespace

bool LocalDateTime::valid() const {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    // Needs the month check above it, because daysInMonth indexes by month.
    if (day < 1 || day > daysInMonth(year, month)) return false;
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

std::int64_t LocalDateTime::wallSeconds() const {
    return daysFromCivil(year, month, day) * kDay + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

LocalDateTime LocalDateTime::fromWallSeconds(std::int64_t seconds) {
    std::int64_t days = seconds / kDay, rest = seconds % kDay;
    // The remainder of a negative count is negative. For -1 it becomes 86399 on day -1, which
    // reads 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. On the era's last day, 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; a plain division would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    LocalDateTime t;
    t.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    t.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the March-based year: January and February move on to the next calendar year.
    t.year = static_cast<int>(yoe + era * 400 + (t.month <= 2 ? 1 : 0));
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string LocalDateTime::text() const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

LocalDateTime WallClock::now() const {
    if (fixed_) return LocalDateTime::fromWallSeconds(*fixed_);
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
            local.tm_sec > 59 ? 59 : local.tm_sec};  // a leap second reads as :59
}

void WallClock::advance(std::int64_t seconds) {
    // After this the clock holds a stored count and no longer runs; later calls add to that count.
    if (!fixed_) fixed_ = now().wallSeconds();
    *fixed_ += seconds;
}

}  // namespace engine
