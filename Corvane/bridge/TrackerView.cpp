/*
 * Words the tracker's last puff time and the charger's battery alerts in the screens' language.
 */
#include "TrackerView.h"

#include "Tracker.h"

namespace corvane {

QString TrackerView::timeAgo() const {
  // Worked out from the current time on each call, so a displayed text ages until it is asked for
  // again.
  const TimeAgo t = corvane::timeAgo(companion_.tracker().lastPuffTimestamp, companion_.now());
  switch (t.kind) {
    case TimeAgo::Kind::none:
      return tr("暂无记录");
    case TimeAgo::Kind::longAgo:
      return tr("很久以前");
    case TimeAgo::Kind::justNow:
      return tr("刚刚");
    case TimeAgo::Kind::minutes:
      return tr("%1 分钟前").arg(t.first);
    case TimeAgo::Kind::hours:
      return tr("%1 小时前").arg(t.first);
    case TimeAgo::Kind::hoursMinutes:
      // Each arg() fills the lowest-numbered marker left, so first 2 and second 5 read as 2 hours
      // 5 minutes.
      return tr("%1 小时 %2 分").arg(t.first).arg(t.second);
    case TimeAgo::Kind::days:
      return tr("%1 天前").arg(t.first);
    case TimeAgo::Kind::daysHours:
      return tr("%1 天 %2 小时").arg(t.first).arg(t.second);
  }
  return tr("暂无记录");
}

// The level is used only by the low text, where 18 shows as "18%"; the full text has a fixed 100%.
void TrackerView::alert(BatteryAlerts::Alert alert, int level) {
  if (alert == BatteryAlerts::Alert::low)
    emit batteryAlert(QStringLiteral("low"), tr("充电盒电量低"), tr("充电盒电量为 %1%，请及时充电。").arg(level));
  else
    emit batteryAlert(QStringLiteral("full"), tr("充电盒已充满"), tr("充电盒电量已达 100%。"));
}

}  // namespace corvane
