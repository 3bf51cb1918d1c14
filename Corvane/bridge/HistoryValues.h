#pragma once
// The history screen's view of the stored samples: the sticks per day, the charger's level and
// the cell voltage over time, today's sticks and the week's average for the dashboard's card,
// and the samples exported as CSV.
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <string>

#include "History.h"

namespace corvane {

class HistoryValues final : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The app makes the screens' view models")
  // Bumped with each sample stored: what reads the history reads it again.
  Q_PROPERTY(int revision READ revision NOTIFY changed)
  Q_PROPERTY(QVariant todaySticks READ todaySticks NOTIFY changed)
  Q_PROPERTY(QVariant weekAverage READ weekAverage NOTIFY changed)
  // Now, in ms since 1970, as of the last change: where the charts end.
  Q_PROPERTY(double now READ nowMs NOTIFY changed)
 public:
  // Seconds since 1970, now.
  using Clock = std::function<double()>;
  // No store: an empty history (the database could not be made). `clock` tells what today is.
  HistoryValues(HistoryStore* store, Clock clock, QObject* parent = nullptr);

  int revision() const { return revision_; }
  double nowMs() const { return clock_() * 1000.0; }
  QVariant todaySticks() const;
  QVariant weekAverage() const;  // over the days of the last seven that have samples

  // The last `days` days, oldest first: {date "YYYY-MM-DD", label "12-17", sticks (or
  // undefined), today}.
  Q_INVOKABLE QVariantList dailySticks(int days) const;
  // A chart draws at most this many points: a span with more samples shows the last sample of
  // each of as many slices.
  static constexpr int kMaxPoints = 240;
  // The samples of the last `hours` with a charger level, of the device read last: {time (ms
  // since 1970), level, charging, chargingFrom}: charging where the level rose, since the time
  // of the sample before the rise.
  Q_INVOKABLE QVariantList chargerLevels(int hours) const;
  // The samples of the last `days` with a cell voltage: {time, voltage}.
  Q_INVOKABLE QVariantList voltages(int days) const;

  // Export, as the console's sheet does it: a dated name, then every sample as CSV in folder/name.
  Q_INVOKABLE QString documentsFolder() const;
  Q_INVOKABLE QString suggestedName() const;
  Q_INVOKABLE QVariantMap saveAs(const QString& folder, const QString& name, bool replace) const;

  void sampleStored() {
    ++revision_;
    emit changed();
  }

 signals:
  void changed();

 private:
  std::vector<HistorySample> since(double seconds) const;
  void armMidnight();

  HistoryStore* store_;
  Clock clock_;
  QTimer midnight_;
  std::string today_;  // local, as it was last looked at
  int revision_ = 0;
};

}  // namespace corvane
