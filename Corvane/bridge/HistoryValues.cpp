#include "HistoryValues.h"

#include <QDateTime>
#include <cmath>

#include "DailySticks.h"
#include "FileExport.h"
#include "HistoryFormat.h"

namespace corvane {

namespace {
double nowSeconds() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }
QVariant number(const std::optional<long long>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }
}  // namespace

std::vector<HistorySample> HistoryValues::since(double seconds) const {
  return store_ ? store_->samples(seconds) : std::vector<HistorySample>{};
}

QVariantList HistoryValues::dailySticks(int days) const {
  QVariantList out;
  if (days <= 0) return out;
  const double now = nowSeconds(), first = localDayStart(now, days - 1);
  const auto counted = store_ ? corvane::dailySticks(store_->lastBefore(first), store_->counters(first), days, now)
                              : corvane::dailySticks({}, {}, days, now);
  for (std::size_t i = 0; i < counted.size(); ++i) {
    const auto& d = counted[i];
    out.push_back(QVariantMap{{"date", QString::fromStdString(d.date)},
                              {"label", QString::fromStdString(d.date.substr(5))},
                              {"sticks", number(d.sticks)},
                              {"today", i + 1 == counted.size()}});
  }
  return out;
}

QVariant HistoryValues::todaySticks() const {
  const QVariantList days = dailySticks(1);
  return days.isEmpty() ? QVariant() : days.first().toMap().value("sticks");
}

QVariant HistoryValues::weekAverage() const {
  long long total = 0;
  int counted = 0;
  for (const QVariant& d : dailySticks(7)) {
    const QVariant sticks = d.toMap().value("sticks");
    if (!sticks.isValid() || sticks.isNull()) continue;
    total += sticks.toLongLong();
    ++counted;
  }
  return counted ? QVariant(double(total) / counted) : QVariant();
}

QVariantList HistoryValues::chargerLevels(int hours) const {
  const double now = nowSeconds(), from = now - hours * 3600.0;
  const double bucket = (now - from) / kMaxPoints;
  QVariantList out;
  std::optional<int> before;
  std::optional<double> lastSlice;
  for (const auto& s : since(from)) {
    if (!s.chargerBattery) continue;
    const bool rose = before && *s.chargerBattery > *before;
    before = s.chargerBattery;
    // One point per slice of the span: its last sample, charging if the level rose in it.
    const double slice = std::floor((s.time - from) / bucket);
    const bool charging = rose || (lastSlice == slice && out.back().toMap().value("charging").toBool());
    const QVariantMap point{{"time", s.time * 1000.0}, {"level", *s.chargerBattery}, {"charging", charging}};
    if (lastSlice == slice)
      out.back() = point;
    else
      out.push_back(point);
    lastSlice = slice;
  }
  return out;
}

QVariantList HistoryValues::voltages(int days) const {
  const double now = nowSeconds(), from = now - days * 86400.0;
  const double bucket = (now - from) / kMaxPoints;
  QVariantList out;
  std::optional<double> lastSlice;
  for (const auto& s : since(from)) {
    if (!s.chargerVoltage) continue;
    const double slice = std::floor((s.time - from) / bucket);
    const QVariantMap point{{"time", s.time * 1000.0}, {"voltage", *s.chargerVoltage}};
    if (lastSlice == slice)
      out.back() = point;
    else
      out.push_back(point);
    lastSlice = slice;
  }
  return out;
}

QString HistoryValues::documentsFolder() const { return FileExport::documentsFolder(); }

QString HistoryValues::suggestedName() const {
  return QStringLiteral("Corvane-history-%1.csv").arg(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss"));
}

QVariantMap HistoryValues::saveAs(const QString& folder, const QString& name, bool replace) const {
  const std::string csv = samplesCsv(store_ ? store_->samples() : std::vector<HistorySample>{});
  return FileExport::saveAs(folder, name, replace, QByteArray::fromStdString(csv));
}

}  // namespace corvane
