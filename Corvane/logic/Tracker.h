#pragma once
// The last-stick tracker: rises of the device's stick counter become the time of the last
// stick, kept in two preferences.
#include <optional>
#include <string>

namespace corvane {

struct TrackerRecord {
  double lastPuffTimestamp = 0;         // seconds since 1970; 0 or less: no record
  long long lastRecordedPuffCount = -1;  // -1: never seen
  bool operator==(const TrackerRecord&) const = default;
};

// Each time puffCount changes value: the first value only sets the baseline, a rise records now.
TrackerRecord recordAutomatically(TrackerRecord r, std::optional<long long> puffCount, double now);
// The "记一次" button.
TrackerRecord recordManually(TrackerRecord r, std::optional<long long> puffCount, double now);
// "暂无记录", "刚刚", "5 分钟前", "1 小时 1 分", "2 天前", …
std::string timeAgoText(double lastPuffTimestamp, double now);

}  // namespace corvane
