#pragma once
// The settings screen's device rows, made from the settings table: one row per setting the
// current model offers and the screen shows, in the screen's order, with its control, texts
// (translated) and value. Rows come and go with the model; values follow the link.
#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <vector>

#include "IQOSManager.h"

namespace corvane {

class SettingRows final : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role {
    WordRole = Qt::UserRole + 1,  // the tool's word, also what changeSetting takes
    ControlRole,                  // "choice" or "toggle"
    TitleRole,
    SubtitleRole,
    FirstLabelRole,  // a choice's sides
    SecondLabelRole,
    FirstValueRole,  // the value its first side stands for
    ValueRole,       // true, false or undefined while unknown
  };
  explicit SettingRows(IQOSManager& link, QObject* parent = nullptr);
  ~SettingRows() override;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : count(); }
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  int count() const { return int(rows_.size()); }

 signals:
  void countChanged();

 private:
  void rebuild();  // the model changed: which rows there are
  std::vector<const SettingDescriptor*> offered() const;

  IQOSManager& link_;
  std::vector<const SettingDescriptor*> rows_;
  Subscription observer_;
};

}  // namespace corvane
