// The engine's wall clock, which the daily reward measures days with: calendar dates to
// seconds and back, which dates exist, and a clock that tests move.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/core/wall_clock.h"

namespace {

using engine::LocalDateTime;

// The conversion between dates and seconds is checked against fixed pairs, validity against a
// table of real and impossible dates, and the clock by setting and moving it. Seconds count from
// the start of 1970 and are negative before it.
struct Dated {
    LocalDateTime t;
    std::int64_t seconds;
    friend void PrintTo(const Dated& d, std::ostream* os) { *os << d.t.text() << " = " << d.seconds; }
};

class WallSeconds : public ::testing::TestWithParam<Dated> {};

TEST_P(WallSeconds, DatesTurnIntoSecondsAndBack) {
    const Dated& d = GetParam();
    // Each direction is compared with the table's value, not just with the other, so two errors
    // that cancel out cannot pass.
    EXPECT_EQ(d.t.wallSeconds(), d.seconds) << d.t.text();
    EXPECT_EQ(LocalDateTime::fromWallSeconds(d.seconds), d.t) << d.seconds;
}

// The pairs sit at the edges: the zero point and the second before it, the leap day of 2000, the
// day after a leap day, one second beyond a signed 32-bit count, and the first day of year 1.
INSTANTIATE_TEST_SUITE_P(Calendar, WallSeconds,
                         ::testing::Values(Dated{{1970, 1, 1, 0, 0, 0}, 0}, Dated{{1969, 12, 31, 23, 59, 59}, -1},
                                           Dated{{2000, 2, 29, 12, 0, 0}, 951825600}, Dated{{2024, 3, 1, 0, 0, 0}, 1709251200},
                                           Dated{{2038, 1, 19, 3, 14, 8}, 2147483648LL}, Dated{{1, 1, 1, 0, 0, 0}, -62135596800LL}));

struct Validity {
    LocalDateTime t;
    bool valid;
    friend void PrintTo(const Validity& v, std::ostream* os) { *os << v.t.text() << (v.valid ? " valid" : " invalid"); }
};

class DateValidity : public ::testing::TestWithParam<Validity> {};

TEST_P(DateValidity, OnlyRealDatesAndTimesOfDayAreValid) { EXPECT_EQ(GetParam().t.valid(), GetParam().valid) << GetParam().t.text(); }

// The year 1900 divides by 100 but not by 400 and so has no 29 February, while 2000 divides by 400
// and has one. Hour 24 and minute 60 are refused, not carried over.
INSTANTIATE_TEST_SUITE_P(Calendar, DateValidity,
                         ::testing::Values(Validity{{2024, 2, 29, 0, 0, 0}, true}, Validity{{2023, 2, 29, 0, 0, 0}, false},
                                           Validity{{1900, 2, 29, 0, 0, 0}, false}, Validity{{2000, 2, 29, 0, 0, 0}, true},
                                           Validity{{2024, 4, 31, 0, 0, 0}, false}, Validity{{2024, 12, 31, 23, 59, 59}, true},
                                           Validity{{2024, 1, 1, 24, 0, 0}, false}, Validity{{2024, 1, 1, 0, 60, 0}, false},
                                           Validity{{0, 0, 0, 0, 0, 0}, false}, Validity{{2024, 13, 1, 0, 0, 0}, false}));

TEST(WallClock, ASetClockStandsStillUntilMovedAcrossMonthsAndYears) {
    engine::WallClock clock;
    EXPECT_FALSE(clock.isSet());
    clock.set({2023, 12, 31, 23, 0, 0});
    EXPECT_EQ(clock.now(), (LocalDateTime{2023, 12, 31, 23, 0, 0}));
    // One hour from 23:00 on the last day of December crosses the day, the month and the year in
    // one step.
    clock.advance(3600);
    EXPECT_EQ(clock.now(), (LocalDateTime{2024, 1, 1, 0, 0, 0}));
    // The step is computed in 64 bits and is negative, since a set clock can be moved back as
    // well.
    clock.advance(-2 * std::int64_t{86400});
    EXPECT_EQ(clock.now(), (LocalDateTime{2023, 12, 30, 0, 0, 0}));
    clock.useSystemClock();
    EXPECT_FALSE(clock.isSet());
    EXPECT_TRUE(clock.now().valid());
    // Once back on the system clock the exact time is unknown, so only a lower bound can be
    // checked, and it relies on the machine's date being set.
    EXPECT_GE(clock.now().year, 2024);
}

}  // namespace
