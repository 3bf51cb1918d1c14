#pragma once
// The event log as a list model: it passes on exactly the change the link reports (lines
// appended at the end, dropped from the front by the 500-line cap, or all cleared).
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include "IQOSManager.h"

namespace corvane {

class LogModel final : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role { TextRole = Qt::UserRole + 1, KindRole };
  explicit LogModel(const IQOSManager& link, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : shown_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return shown_; }
  // Told of every change to the link's log, as the link describes it.
  void linkChanged(const LogChange& change);

 signals:
  void countChanged();

 private:
  const IQOSManager& link_;
  int shown_ = 0;
};

}  // namespace corvane
