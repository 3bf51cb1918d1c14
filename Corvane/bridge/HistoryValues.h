#pragma once
// The history screen's view of the stored samples: the sticks per day, the charger's level and
// the cell voltage over time, today's sticks and the week's average for the dashboard's card,
// and the samples exported as CSV.
#include <QObject>
#include <QTimer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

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
 public:
  // No store: an empty history (the database could not be made).
  explicit HistoryValues(HistoryStore* store, QObject* parent = nullptr);

  int revision() const { return revision_; }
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
  QTimer midnight_;
  std::string today_;  // local, as it was last looked at
  int revision_ = 0;
};

}  // namespace corvane
