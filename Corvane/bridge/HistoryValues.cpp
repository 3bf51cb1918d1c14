#include "HistoryValues.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <functional>

#include "DailySticks.h"
#include "FileExport.h"
#include "HistoryFormat.h"

namespace corvane {

namespace {
QVariant number(const std::optional<long long>& v) { return v ? QVariant::fromValue(*v) : QVariant(); }

// The reads, on the reading thread: of the store and of `now` as it was when they were asked for.

std::vector<HistorySample> since(HistoryStore* store, double seconds) {
  if (!store) return {};
  // The lines follow one device: the one read last.
  std::vector<HistorySample> all = store->samples(seconds);
  if (all.empty()) return all;
  const std::string device = all.back().device;
  std::erase_if(all, [&](const HistorySample& s) { return s.device != device; });
  return all;
}

QVariantList readDays(HistoryStore* store, double now, int days) {
  QVariantList out;
  const double first = localDayStart(now, days - 1);
  const auto counted = store ? corvane::dailySticks(store->lastBefore(first), store->counters(first), days, now)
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

// At most kMaxPoints points over a span: a sample in the same slice as the point before
// replaces it (the slice shows its last sample); `merge` carries what the replaced one held.
class Slices {
 public:
  Slices(double from, double to) : from_(from), width_((to - from) / HistoryValues::kMaxPoints) {}
  void add(QVariantList& out, double time, QVariantMap point,
           const std::function<void(QVariantMap& point, const QVariantMap& replaced)>& merge = {}) {
    const double slice = std::floor((time - from_) / width_);
    if (last_ == slice) {
      if (merge) merge(point, out.back().toMap());
      out.back() = point;
    } else {
      out.push_back(point);
    }
    last_ = slice;
  }

 private:
  double from_, width_;
  std::optional<double> last_;
};

QVariantList readLevels(HistoryStore* store, double now, int hours) {
  const double from = now - hours * 3600.0;
  Slices slices(from, now);
  QVariantList out;
  std::optional<int> before;
  double beforeTime = 0;
  for (const auto& s : since(store, from)) {
    if (!s.chargerBattery) continue;
    // Charging where the level rose since the sample before (anywhere in the slice), from the
    // time of that sample.
    const bool rose = before && *s.chargerBattery > *before;
    QVariantMap point{{"time", s.time * 1000.0}, {"level", *s.chargerBattery}, {"charging", rose}};
    if (rose) point["chargingFrom"] = beforeTime * 1000.0;
    before = s.chargerBattery;
    beforeTime = s.time;
    slices.add(out, s.time, point, [](QVariantMap& kept, const QVariantMap& replaced) {
      if (!replaced.value("charging").toBool()) return;
      kept["charging"] = true;
      kept["chargingFrom"] = replaced.value("chargingFrom");
    });
  }
  return out;
}

QVariantList readVolts(HistoryStore* store, double now, int days) {
  const double from = now - days * 86400.0;
  Slices slices(from, now);
  QVariantList out;
  for (const auto& s : since(store, from))
    if (s.chargerVoltage) slices.add(out, s.time, {{"time", s.time * 1000.0}, {"voltage", *s.chargerVoltage}});
  return out;
}
}  // namespace

HistoryValues::HistoryValues(HistoryStore* store, Clock clock, QObject* parent)
    : QObject(parent), store_(store), clock_(std::move(clock)) {
  reader_.setMaxThreadCount(1);  // one read at a time: the store's reads are one connection
  // "Today" moves at midnight, sample or not.
  midnight_.setSingleShot(true);
  today_ = localDate(clock_());
  connect(&midnight_, &QTimer::timeout, this, [this] {
    if (const std::string today = localDate(clock_()); today != today_) {
      today_ = today;
      sampleStored();
    }
    armMidnight();
  });
  armMidnight();
}

HistoryValues::~HistoryValues() {
  // A read on its way ends before the store can go; what it would hand over goes with this.
  reader_.clear();
  reader_.waitForDone();
}

void HistoryValues::armMidnight() {
  // A timer does not count a machine's sleep: looked at each minute at least, and just after
  // midnight.
  const double now = clock_();
  midnight_.start(int(std::clamp((localDayStart(now, -1) - now) * 1000.0 + 1000.0, 1000.0, 60'000.0)));
}

void HistoryValues::sampleStored() {
  ++generation_;
  ++revision_;
  emit changed();
}

QVariantList HistoryValues::cached(Kind kind, int n) {
  Read& last = reads_[{kind, n}];
  if (last.generation == generation_ || last.reading) return last.value;
  auto read = [store = store_, kind, n, now = clock_()] {
    switch (kind) {
      case Kind::days:
        return readDays(store, now, n);
      case Kind::levels:
        return readLevels(store, now, n);
      case Kind::volts:
        return readVolts(store, now, n);
    }
    return QVariantList();
  };
  const int generation = generation_;
  if (readsInPlace_ || !store_) {
    last.value = read();
    last.generation = generation;
    return last.value;
  }
  last.reading = true;
  reader_.start([this, read = std::move(read), kind, n, generation] {
    QMetaObject::invokeMethod(
        this,
        [this, kind, n, generation, value = read()]() mutable {
          Read& done = reads_[{kind, n}];
          done.value = std::move(value);
          done.generation = generation;  // older than generation_ when a sample came meanwhile: read again
          done.reading = false;
          ++revision_;
          emit changed();
        },
        Qt::QueuedConnection);
  });
  return last.value;
}

QVariantList HistoryValues::dailySticks(int days) { return days > 0 ? cached(Kind::days, days) : QVariantList(); }

QVariant HistoryValues::todaySticks() {
  const QVariantList days = dailySticks(1);
  return days.isEmpty() ? QVariant() : days.first().toMap().value("sticks");
}

QVariant HistoryValues::averageSticks(int days) {
  long long total = 0;
  int counted = 0;
  for (const QVariant& d : dailySticks(days)) {
    const QVariant sticks = d.toMap().value("sticks");
    if (!sticks.isValid() || sticks.isNull()) continue;
    total += sticks.toLongLong();
    ++counted;
  }
  return counted ? QVariant(double(total) / counted) : QVariant();
}

QVariantList HistoryValues::chargerLevels(int hours) { return cached(Kind::levels, hours); }

QVariantList HistoryValues::voltages(int days) { return cached(Kind::volts, days); }

QString HistoryValues::documentsFolder() const { return FileExport::documentsFolder(); }

QString HistoryValues::suggestedName() const {
  return QStringLiteral("Corvane-history-%1.csv")
      .arg(QDateTime::fromMSecsSinceEpoch(qint64(nowMs())).toString("yyyyMMdd-HHmmss"));
}

QVariantMap HistoryValues::saveAs(const QString& folder, const QString& name, bool replace) const {
  const std::string csv = samplesCsv(store_ ? store_->samples() : std::vector<HistorySample>{});
  return FileExport::saveAs(folder, name, replace, QByteArray::fromStdString(csv));
}

}  // namespace corvane
