#include "LogModel.h"

namespace corvane {

LogModel::LogModel(const IQOSManager& link, QObject* parent) : QAbstractListModel(parent), link_(link) {
  shown_ = int(link_.log().size());
  if (shown_) firstId_ = link_.log().front().id;
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= shown_ || std::size_t(index.row()) >= link_.log().size()) return {};
  const LogLine& line = link_.log()[std::size_t(index.row())];
  if (role == TextRole) return QString::fromStdString(line.text);
  if (role == KindRole) {
    switch (line.kind) {
      case LogLine::Kind::tx: return QStringLiteral("tx");
      case LogLine::Kind::rx: return QStringLiteral("rx");
      case LogLine::Kind::info: return QStringLiteral("info");
      case LogLine::Kind::error: return QStringLiteral("error");
    }
  }
  return {};
}

QHash<int, QByteArray> LogModel::roleNames() const { return {{TextRole, "text"}, {KindRole, "kind"}}; }

void LogModel::linkChanged() {
  const auto& log = link_.log();
  const int size = int(log.size());
  const bool sameFront = size > 0 && shown_ > 0 && log.front().id == firstId_;
  if (sameFront && size > shown_) {  // appended
    beginInsertRows({}, shown_, size - 1);
    shown_ = size;
    endInsertRows();
  } else if (!sameFront && size > 0 && shown_ > size) {  // the cap dropped lines from the front
    beginRemoveRows({}, 0, shown_ - size - 1);
    shown_ = size;
    firstId_ = log.front().id;
    endRemoveRows();
  } else if (size == 0 && shown_ == 0) {
    return;
  } else if (!(sameFront && size == shown_)) {  // cleared, or anything else: start over
    beginResetModel();
    shown_ = size;
    if (size) firstId_ = log.front().id;
    endResetModel();
  }
  emit countChanged();
}

}  // namespace corvane
