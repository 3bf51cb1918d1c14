/*
 * Offers the settings table to a Qt view as rows filtered by the link's current model. The rows
 * are pointers into that table, while values are read from the link at each request. A model
 * change may replace the whole list; other property changes only mark the matching rows' values as
 * stale.
 */
#include "SettingRows.h"

#include <QCoreApplication>
#include <algorithm>

namespace corvane {

namespace {
// The copy supplies the terminating null that translate() needs and a string_view does not
// promise. The context "Settings" must match the one in the translation files, or the source text
// is shown.
QString screenText(std::string_view source) {
  return QCoreApplication::translate("Settings", std::string(source).c_str());
}
}  // namespace

SettingRows::SettingRows(IQOSManager& link, QObject* parent) : QAbstractListModel(parent), link_(link) {
  rows_ = offered();
  observer_ = link_.observe([this](Property p) {
    // Returns early because a model change affects which rows exist, not one row's value.
    if (p == Property::model) return rebuild();
    // Runs through every row without stopping at a match, so settings sharing one property are all
    // refreshed.
    for (std::size_t i = 0; i < rows_.size(); ++i)
      if (rows_[i]->property() == p) emit dataChanged(index(int(i)), index(int(i)), {ValueRole});
  });
}

SettingRows::~SettingRows() { observer_.reset(); }

std::vector<const SettingDescriptor*> SettingRows::offered() const {
  std::vector<const SettingDescriptor*> shown;
  for (const auto& d : settingTable())
    if (d.control != SettingControl::none && d.offeredBy(link_.model())) shown.push_back(&d);
  // Stable, so rows with equal positions keep their table order.
  std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->screenPosition < b->screenPosition; });
  return shown;
}

void SettingRows::rebuild() {
  auto now = offered();
  // Compares pointers in order; when the same rows result, views are spared a reset, which would
  // discard their delegates.
  if (now == rows_) return;
  beginResetModel();
  rows_ = std::move(now);
  endResetModel();
  emit countChanged();
}

QVariant SettingRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const SettingDescriptor& d = *rows_[std::size_t(index.row())];
  switch (role) {
    case WordRole:
      return QString::fromUtf8(d.word.data(), qsizetype(d.word.size()));
    case ControlRole:
      return d.control == SettingControl::choice ? QStringLiteral("choice") : QStringLiteral("toggle");
    case TitleRole:
      return screenText(d.title);
    case SubtitleRole:
      return d.subtitle.empty() ? QString() : screenText(d.subtitle);
    case FirstLabelRole:
      return screenText(d.firstLabel);
    case SecondLabelRole:
      return screenText(d.secondLabel);
    case FirstValueRole:
      return d.firstValue;
    case ValueRole: {
      const auto value = link_.setting(d.id);
      // An invalid QVariant keeps "unknown" apart from a known false, which arrives as a valid
      // QVariant holding false.
      return value ? QVariant(*value) : QVariant();
    }
    default:
      return {};
  }
}

QHash<int, QByteArray> SettingRows::roleNames() const {
  return {{WordRole, "word"},
          {ControlRole, "control"},
          {TitleRole, "title"},
          {SubtitleRole, "subtitle"},
          {FirstLabelRole, "firstLabel"},
          {SecondLabelRole, "secondLabel"},
          {FirstValueRole, "firstValue"},
          {ValueRole, "value"}};
}

}  // namespace corvane
