/*
 * Feeds the link's log lines to a Qt view, reading the text from the link on demand and keeping
 * only a row count of its own. That count moves inside the begin/end calls, so views see it change
 * in step with the announcements.
 */
#include "LogModel.h"

namespace corvane {

LogModel::LogModel(const IQOSManager& link, QObject* parent) : QAbstractListModel(parent), link_(link) {
  shown_ = int(link_.log().size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
  // Both bounds matter: the row count and the log's length are separate numbers and can differ
  // while a change is being passed on.
  if (!index.isValid() || index.row() >= shown_ || std::size_t(index.row()) >= link_.log().size()) return {};
  const LogLine& line = link_.log()[std::size_t(index.row())];
  if (role == TextRole) return QString::fromStdString(line.text);
  if (role == KindRole) {
    switch (line.kind) {
      case LogLine::Kind::tx:
        return QStringLiteral("tx");
      case LogLine::Kind::rx:
        return QStringLiteral("rx");
      case LogLine::Kind::info:
        return QStringLiteral("info");
      case LogLine::Kind::error:
        return QStringLiteral("error");
    }
  }
  return {};
}

QHash<int, QByteArray> LogModel::roleNames() const { return {{TextRole, "text"}, {KindRole, "kind"}}; }

void LogModel::linkChanged(const LogChange& change) {
  const int lines = int(change.lines);
  switch (change.kind) {
    case LogChange::Kind::appended:
      // The range is inclusive: with 498 rows, 3 new lines announce rows 498 to 500.
      beginInsertRows({}, shown_, shown_ + lines - 1);
      shown_ += lines;
      endInsertRows();
      break;
    case LogChange::Kind::trimmed:
      beginRemoveRows({}, 0, lines - 1);
      shown_ -= lines;
      endRemoveRows();
      break;
    case LogChange::Kind::cleared:
      if (shown_ == 0) return;
      beginResetModel();
      shown_ = 0;
      endResetModel();
      break;
  }
  emit countChanged();
}

}  // namespace corvane
