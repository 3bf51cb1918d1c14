/*
 * Keeps the time of the last stick up to date and turns its age into words. Records are taken by
 * value and returned, so the caller has to store the result. timeAgo picks the unit and the
 * numbers, and timeAgoText only words them.
 */
#include "Tracker.h"

#include <cmath>
#include <limits>

namespace corvane {

TrackerRecord recordAutomatically(TrackerRecord r, std::optional<long long> puffCount, double now) {
  if (!puffCount) return r;
  const long long last = r.lastRecordedPuffCount;
  // With -1 stored, a count of 120 only sets the baseline. Going from 120 to 121 stamps now, and a
  // drop to 3 moves the baseline but leaves the time alone.
  if (last >= 0 && last < *puffCount) r.lastPuffTimestamp = now;
  if (last != *puffCount) r.lastRecordedPuffCount = *puffCount;
  return r;
}

TrackerRecord recordManually(TrackerRecord r, std::optional<long long> puffCount, double now) {
  r.lastPuffTimestamp = now;
  // Without this, recordAutomatically would see the same rise later and stamp it again.
  if (puffCount) r.lastRecordedPuffCount = *puffCount;
  return r;
}

TimeAgo timeAgo(double ts, double now) {
  using K = TimeAgo::Kind;
  // Written as a negation so that NaN, which fails every comparison, also counts as no record.
  if (!(ts > 0)) return {K::none};
  const double diff = std::trunc(now - ts);
  // A hand-edited timestamp far in the past would overflow: show it as long ago.
  constexpr double kLimit = double(std::numeric_limits<long long>::max()) / 2;
  if (!(diff < kLimit)) return {K::longAgo};
  // Converting a double outside the range of long long is undefined, hence the bound. A timestamp
  // in the future gives a negative s and reads as just now.
  const long long s = diff > -kLimit ? static_cast<long long>(diff) : -1;
  if (s < 60) return {K::justNow};
  if (s <= 3599) return {K::minutes, s / 60};
  if (s <= 86399) {
    // 3700 s gives h = 1 and r = 1; 7200 s gives r = 0 and drops the minutes.
    const long long h = s / 3600, r = (s / 60) % 60;
    return r == 0 ? TimeAgo{K::hours, h} : TimeAgo{K::hoursMinutes, h, r};
  }
  const long long d = s / 86400, h = (s / 3600) % 24;
  return h == 0 ? TimeAgo{K::days, d} : TimeAgo{K::daysHours, d, h};
}

std::string timeAgoText(double ts, double now) {
  const TimeAgo t = timeAgo(ts, now);
  const std::string a = std::to_string(t.first), b = std::to_string(t.second);
  switch (t.kind) {
    case TimeAgo::Kind::none:
      return "暂无记录";
    case TimeAgo::Kind::longAgo:
      return "很久以前";
    case TimeAgo::Kind::justNow:
      return "刚刚";
    case TimeAgo::Kind::minutes:
      return a + " 分钟前";
    case TimeAgo::Kind::hours:
      return a + " 小时前";
    case TimeAgo::Kind::hoursMinutes:
      return a + " 小时 " + b + " 分";
    case TimeAgo::Kind::days:
      return a + " 天前";
    case TimeAgo::Kind::daysHours:
      return a + " 天 " + b + " 小时";
  }
  return "暂无记录";
}

}  // namespace corvane
