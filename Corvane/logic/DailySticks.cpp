/*
 * Turns counter samples into sticks per local day. The day boundaries are computed first, then one
 * pass over the time-ordered samples moves a day index forward while a map keeps each device's
 * last counter. Unsorted samples would land on the wrong day, because the index does not go back.
 */
#include "DailySticks.h"

#include <cmath>
#include <ctime>
#include <map>

namespace corvane {

namespace {
std::tm localTm(double time) {
  // Floor, not truncation, keeps a fractional time before 1970 in its own second.
  const auto t = std::time_t(std::floor(time));
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}
std::string format(double time, const char* pattern) {
  const std::tm tm = localTm(time);
  char text[32];
  std::strftime(text, sizeof text, pattern, &tm);
  return text;
}
}  // namespace

double localDayStart(double now, int daysBack) {
  std::tm tm = localTm(now);
  tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  tm.tm_mday -= daysBack;  // mktime carries it across months, years and clock changes
  // Let mktime work out daylight saving for the target date; the flag of `now` could move midnight
  // by an hour.
  tm.tm_isdst = -1;
  return double(std::mktime(&tm));
}

std::string localDate(double time) { return format(time, "%Y-%m-%d"); }
std::string localDateTime(double time) { return format(time, "%Y-%m-%d %H:%M:%S"); }

std::vector<DaySticks> dailySticks(const std::vector<HistorySample>& before, const std::vector<HistorySample>& samples,
                                   int days, double now) {
  std::vector<DaySticks> out;
  if (days <= 0) return out;
  std::vector<double> starts;  // each day's start, and the next day's after the last
  // The last step, back = -1, adds tomorrow's start: days = 2 gives three boundaries.
  for (int back = days - 1; back >= -1; --back) starts.push_back(localDayStart(now, back));
  for (int i = 0; i < days; ++i) out.push_back({localDate(starts[std::size_t(i)]), std::nullopt});

  std::map<std::string, long long> lastCount;  // per device, its newest known counter
  for (const auto& s : before)
    if (s.puffCount) lastCount[s.device] = *s.puffCount;
  std::size_t day = 0;
  for (const auto& s : samples) {
    if (s.time < starts[0]) {  // older than the window: only where the counter stood
      if (s.puffCount) lastCount[s.device] = *s.puffCount;
      continue;
    }
    while (day < std::size_t(days) && s.time >= starts[day + 1]) ++day;
    if (day >= std::size_t(days)) break;  // after today
    auto& sticks = out[day].sticks;
    // A sample without a counter still turns the day from none into 0.
    if (!sticks) sticks = 0;
    if (!s.puffCount) continue;
    auto last = lastCount.find(s.device);
    // Counters 100, 103, 5, 7 of one device add 3, nothing, then 2: after a drop, growth is
    // measured from the lower value.
    if (last != lastCount.end() && *s.puffCount > last->second) *sticks += *s.puffCount - last->second;
    lastCount[s.device] = *s.puffCount;
  }
  return out;
}

}  // namespace corvane
