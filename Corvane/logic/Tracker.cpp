#include "Tracker.h"

#include <cmath>
#include <limits>

namespace corvane {

TrackerRecord recordAutomatically(TrackerRecord r, std::optional<long long> puffCount, double now) {
  if (!puffCount) return r;
  const long long last = r.lastRecordedPuffCount;
  if (last >= 0 && last < *puffCount) r.lastPuffTimestamp = now;
  if (last != *puffCount) r.lastRecordedPuffCount = *puffCount;
  return r;
}

TrackerRecord recordManually(TrackerRecord r, std::optional<long long> puffCount, double now) {
  r.lastPuffTimestamp = now;
  if (puffCount) r.lastRecordedPuffCount = *puffCount;
  return r;
}

std::string timeAgoText(double ts, double now) {
  if (!(ts > 0)) return "暂无记录";
  const double diff = std::trunc(now - ts);
  // A hand-edited timestamp far in the past would overflow: show it as many days ago.
  constexpr double kLimit = double(std::numeric_limits<long long>::max() / 2);
  if (!(diff < kLimit)) return "很久以前";
  const long long s = diff > -kLimit ? static_cast<long long>(diff) : -1;
  if (s < 60) return "刚刚";
  if (s <= 3599) return std::to_string(s / 60) + " 分钟前";
  if (s <= 86399) {
    const long long h = s / 3600, r = (s / 60) % 60;
    return r == 0 ? std::to_string(h) + " 小时前" : std::to_string(h) + " 小时 " + std::to_string(r) + " 分";
  }
  const long long d = s / 86400, h = (s / 3600) % 24;
  return h == 0 ? std::to_string(d) + " 天前" : std::to_string(d) + " 天 " + std::to_string(h) + " 小时";
}

}  // namespace corvane
