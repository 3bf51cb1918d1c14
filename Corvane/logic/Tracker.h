#pragma once
// The last-stick tracker: rises of the device's stick counter become the time of the last
// stick, kept in two preferences.
#include <optional>
#include <string>

namespace corvane {

struct TrackerRecord {
  double lastPuffTimestamp = 0;          // seconds since 1970; 0 or less: no record
  long long lastRecordedPuffCount = -1;  // -1: never seen
  bool operator==(const TrackerRecord&) const = default;
};

// Each time puffCount changes value: the first value only sets the baseline, a rise records now.
TrackerRecord recordAutomatically(TrackerRecord r, std::optional<long long> puffCount, double now);
// The "记一次" button.
TrackerRecord recordManually(TrackerRecord r, std::optional<long long> puffCount, double now);
// How long ago, in the units the card shows: the screens word it in their language.
struct TimeAgo {
  enum class Kind { none, longAgo, justNow, minutes, hours, hoursMinutes, days, daysHours };
  Kind kind = Kind::none;
  long long first = 0, second = 0;  // e.g. hoursMinutes: 1 h (first) 1 min (second)
};
TimeAgo timeAgo(double lastPuffTimestamp, double now);
// In Chinese: "暂无记录", "刚刚", "5 分钟前", "1 小时 1 分", "2 天前", …
std::string timeAgoText(double lastPuffTimestamp, double now);

}  // namespace corvane
