/*
 * Checks the toolbox clock: conversion between seconds counted from 1904 and DateTimeRec fields,
 * carrying of out-of-range fields, a fake clock driven by ticks, and the real clock against the C
 * library's local time. The fixture switches back to the real clock after each test, so a fake set
 * by one test cannot reach the next. The real-clock tests shift time_t seconds by the local UTC
 * offset and by 2082844800. That number is 24107 days of 86400 seconds between the 1904 and 1970
 * starting points.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "toolbox/Clock.h"

namespace {

struct DateCase {
  UInt32 secs;
  DateTimeRec date;
};

// Worked points: 0 is the first second, and noon on the last day before 2000 is 43200 seconds (12
// hours) short of the next entry. 4294967295, the largest UInt32, is the last second the count can
// hold. dayOfWeek counts Sunday as 1, so Friday is 6 and Saturday 7.
const DateCase kDates[] = {
    {0, {1904, 1, 1, 0, 0, 0, 6}},
    {3029486400u, {1999, 12, 31, 12, 0, 0, 6}},
    {3029529600u, {2000, 1, 1, 0, 0, 0, 7}},
    {3792095999u, {2024, 2, 29, 23, 59, 59, 5}},
    {4294967295u, {2040, 2, 6, 6, 28, 15, 2}},
};

class Clock : public ::testing::Test {
 protected:
  // Runs even when a test stops at a failed assertion, so the real clock always comes back.
  void TearDown() override { ClockUseReal(); }
};

}  // namespace

TEST_F(Clock, SecondsAndDatesConvertBothWays) {
  for (const DateCase& c : kDates) {
    DateTimeRec d{};
    SecondsToDate(c.secs, &d);
    EXPECT_EQ(d.year, c.date.year) << c.secs;
    EXPECT_EQ(d.month, c.date.month) << c.secs;
    EXPECT_EQ(d.day, c.date.day) << c.secs;
    EXPECT_EQ(d.hour, c.date.hour) << c.secs;
    EXPECT_EQ(d.minute, c.date.minute) << c.secs;
    EXPECT_EQ(d.second, c.date.second) << c.secs;
    EXPECT_EQ(d.dayOfWeek, c.date.dayOfWeek) << c.secs;
    UInt32 back = 0;
    DateToSeconds(&c.date, &back);
    EXPECT_EQ(back, c.secs);
  }
}

TEST_F(Clock, DateFieldsOutOfRangeCarryOver) {
  DateTimeRec d{1999, 13, 1, 0, 0, 0, 0};  // month 13 = January 2000
  UInt32 secs = 0;
  DateToSeconds(&d, &secs);
  EXPECT_EQ(secs, 3029529600u);
  d = DateTimeRec{2000, 1, 0, 24, 0, 0, 0};  // day 0 = 31 December, hour 24 = next day
  DateToSeconds(&d, &secs);
  EXPECT_EQ(secs, 3029529600u);
}

TEST_F(Clock, FakeClockMovesOnlyWhenTold) {
  ClockSetFake(3029529600u, 1000);
  EXPECT_EQ(TickCount(), 1000u);
  EXPECT_EQ(TickCount(), 1000u);
  // 59 ticks do not yet make a second. The 60th does, moving GetDateTime by one while TickCount
  // reads 1000+60.
  ClockAdvanceTicks(59);
  UInt32 secs = 0;
  GetDateTime(&secs);
  EXPECT_EQ(secs, 3029529600u);
  ClockAdvanceTicks(1);
  GetDateTime(&secs);
  EXPECT_EQ(secs, 3029529601u);
  EXPECT_EQ(TickCount(), 1060u);
  DateTimeRec d{};
  GetTime(&d);
  EXPECT_EQ(d.year, 2000);
  EXPECT_EQ(d.second, 1);
}

TEST_F(Clock, AutoAdvanceLetsATickWaitFinish) {
  ClockSetFake(0, 5);
  // Each TickCount read moves the count by one. Reads that see differences 1 to 598 are counted
  // and the one seeing 599 ends the loop, so a 599-tick wait finishes instead of spinning forever.
  ClockSetAutoAdvance(1);
  const UInt32 start = TickCount();
  int reads = 0;
  while (TickCount() - start < 599) ++reads;
  EXPECT_EQ(reads, 598);
}

// Read the moment the second turns, the date already shows the new second, as the names the
// scanner-button tool gives its event files do (from the precise clock).
TEST_F(Clock, TheDateTurnsWithThePreciseClock) {
  using namespace std::chrono;
  const auto first = floor<seconds>(system_clock::now());
  // Busy-waits until the wall clock enters a new second. GetDateTime is read just after the turn
  // and must already show first+1.
  while (floor<seconds>(system_clock::now()) == first) {
  }
  UInt32 secs = 0;
  GetDateTime(&secs);
  const time_t turned = system_clock::to_time_t(first + seconds(1));
  tm local{};
  localtime_r(&turned, &local);
  // tm_gmtoff is the local offset in force at that second, daylight saving included.
  EXPECT_EQ(static_cast<long long>(turned) + local.tm_gmtoff + 2082844800LL, static_cast<long long>(secs));
}

TEST_F(Clock, RealClockCountsLocalSecondsFrom1904) {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  const long long expected = static_cast<long long>(now) + local.tm_gmtoff + 2082844800LL;
  UInt32 secs = 0;
  GetDateTime(&secs);
  // Five seconds of slack cover the gap between the two reads.
  EXPECT_NEAR(static_cast<double>(secs), static_cast<double>(expected), 5.0);
}
