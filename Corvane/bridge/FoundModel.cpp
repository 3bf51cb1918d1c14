/*
 * Rows are read straight from link_ at each call, while shown_ holds the row count the views were
 * last told; linkChanged turns the difference between the two into reset or insert signals.
 */
#include "FoundModel.h"

namespace corvane {

QVariant FoundModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const FoundDevice& d = link_.found()[std::size_t(index.row())];
  switch (role) {
    case NameRole:
      return QString::fromStdString(d.name);
    case RssiRole:
      return d.rssi;
    case IdentifierRole:
      return QString::fromStdString(d.id.text());
    default:
      return {};
  }
}

QHash<int, QByteArray> FoundModel::roleNames() const {
  return {{NameRole, "name"}, {RssiRole, "rssi"}, {IdentifierRole, "identifier"}};
}

void FoundModel::linkChanged() {
  const int now = count();
  if (now < shown_) {  // a new scan emptied the list
    beginResetModel();
    shown_ = now;
    endResetModel();
  } else if (now > shown_) {
    // The range is inclusive: with 2 rows shown and 5 found, rows 2 to 4 are announced.
    beginInsertRows({}, shown_, now - 1);
    shown_ = now;
    endInsertRows();
  }
  if (shown_ > 0) emit dataChanged(index(0), index(shown_ - 1), {NameRole, RssiRole});
  emit countChanged();
}

}  // namespace corvane
