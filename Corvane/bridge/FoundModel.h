#pragma once
// The nearby devices as a list model: name, signal strength and identifier per row.
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>

#include "IQOSManager.h"

namespace corvane {

class FoundModel final : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role { NameRole = Qt::UserRole + 1, RssiRole, IdentifierRole };
  explicit FoundModel(const IQOSManager& link, QObject* parent = nullptr) : QAbstractListModel(parent), link_(link) {}

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(link_.found().size()); }
  // The link changed its list: rows are only ever appended or updated in place, or all cleared.
  void linkChanged();

 signals:
  void countChanged();

 private:
  const IQOSManager& link_;
  int shown_ = 0;
};

}  // namespace corvane
