#pragma once
// The history screen's view of the stored samples: the sticks per day, the charger's level and
// the cell voltage over time, today's sticks and the week's average for the dashboard's card,
// and the samples exported as CSV. The store is read on a thread of its own, so that the window
// never waits on the database: what the screens ask for is what was read last, and a new read
// begins when that is out of date (a sample stored, midnight); the screens hear when it ends.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "History.h"

namespace corvane {

class HistoryValues final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  // Bumped with each sample stored and each read that ended: what shows the history asks again.
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  Q_PROPERTY(QVariant todaySticks READ todaySticks NOTIFY changed)
  Q_PROPERTY(QVariant weekAverage READ weekAverage NOTIFY changed)
  // Now, in ms since 1970, as of the last change: where the charts end.
  Q_PROPERTY(double now READ nowMs NOTIFY changed)
 public:
  // Seconds since 1970, now.
  using Clock = std::function<double()>;
  // No store: an empty history (the database could not be made). `clock` tells what today is.
  // The store is read from another thread, one read at a time, beside the export's on this one.
  HistoryValues(HistoryStore* store, Clock clock, QObject* parent = nullptr);
  ~HistoryValues() override;

  // Reads on the caller's thread, each answer at once (for tests that look right after a change).
  void setReadsInPlace(bool inPlace) { readsInPlace_ = inPlace; }
  // Whether a read is on its way (the tour takes its pictures once none is).
  bool reading() const {
    return std::any_of(reads_.begin(), reads_.end(), [](const auto& r) { return r.second.reading; });
  }

  int revision() const { return revision_; }
  double nowMs() const { return clock_() * 1000.0; }
  QVariant todaySticks();
  QVariant weekAverage() { return averageSticks(7); }
  // Sticks a day over the days of the last `days` that have samples (undefined without any).
  Q_INVOKABLE QVariant averageSticks(int days);

  // What was read last for these arguments (empty before the first read ends), each asking
  // for a new read when out of date.
  // The last `days` days, oldest first: {date "YYYY-MM-DD", label "12-17", sticks (or
  // undefined), today}.
  Q_INVOKABLE QVariantList dailySticks(int days);
  // A chart draws at most this many points: a span with more samples shows the last sample of
  // each of as many slices.
  static constexpr int kMaxPoints = 240;
  // The samples of the last `hours` with a charger level, of the device read last: {time (ms
  // since 1970), level, charging, chargingFrom}: charging where the level rose, since the time
  // of the sample before the rise.
  Q_INVOKABLE QVariantList chargerLevels(int hours);
  // The samples of the last `days` with a cell voltage: {time, voltage}.
  Q_INVOKABLE QVariantList voltages(int days);

  // Export, as the console's sheet does it: a dated name, then every sample as CSV in folder/name.
  Q_INVOKABLE QString documentsFolder() const;
  Q_INVOKABLE QString suggestedName() const;
  Q_INVOKABLE QVariantMap saveAs(const QString& folder, const QString& name, bool replace) const;

  // What was read is out of date.
  void sampleStored();

 signals:
  void changed();

 private:
  enum class Kind { days, levels, volts };
  struct Read {
    QVariantList value;
    int generation = -1;  // of what was read; out of date below generation_
    bool reading = false;
  };
  QVariantList cached(Kind kind, int n);
  void armMidnight();

  HistoryStore* store_;
  Clock clock_;
  QTimer midnight_;
  std::string today_;  // local, as it was last looked at
  int revision_ = 0;
  int generation_ = 0;  // bumped when what was read is out of date
  std::map<std::pair<Kind, int>, Read> reads_;
  bool readsInPlace_ = false;
  QThreadPool reader_;  // one thread, let go when idle
};

}  // namespace corvane
