#pragma once
// Sticks heated per local calendar day, from the history's samples: the growth of the stick
// counter between two consecutive samples of one device counts on the later sample's day; a
// counter that went down (a device reset, another device) counts nothing.
#include <optional>
#include <string>
#include <vector>

#include "History.h"

namespace corvane {

struct DaySticks {
  std::string date;                 // "YYYY-MM-DD", local
  std::optional<long long> sticks;  // none for a day without a sample
};

// The start (seconds since 1970) of the local day `daysBack` days before the day of `now`.
double localDayStart(double now, int daysBack = 0);
// "YYYY-MM-DD" and "YYYY-MM-DD HH:mm:ss" in local time.
std::string localDate(double time);
std::string localDateTime(double time);

// The `days` days that end today, oldest first. `before` holds each device's newest sample from
// before the first day (the counter the first day grows from); `samples` those from the first
// day on, oldest first.
std::vector<DaySticks> dailySticks(const std::vector<HistorySample>& before, const std::vector<HistorySample>& samples,
                                   int days, double now);

}  // namespace corvane
