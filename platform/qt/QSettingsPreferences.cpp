/*
 * Keeps preferences in an INI file through QSettings, converting between its variants and
 * PrefValue. The constructor decides once whether the file is usable; if it is not, problem_ stays
 * set and both setValue and remove return before touching the store. Each accepted change is
 * synced at once instead of waiting for the event loop.
 */
#include "QSettingsPreferences.h"

#include <QFile>
#include <QFileInfo>

#include "IniPreferences.h"

namespace corvane {

// The user's file is the one corvanectl uses (QSettings' own choice would end in ".ini").
QSettingsPreferences::QSettingsPreferences()
    : QSettingsPreferences(QString::fromStdString(IniPreferences::defaultFile().string())) {}

QSettingsPreferences::QSettingsPreferences(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {
  const QFileInfo info(file);  // through symlinks
  // QSettings' status has no system error text, so the file is opened here to get one for the
  // message.
  QFile probe(file);
  // A file that does not exist yet is no problem: the first two checks both ask for exists().
  if (info.exists() && !info.isFile())
    problem_ = file + QStringLiteral(" is not a regular file; preferences are not saved");
  else if (info.exists() && !probe.open(QIODevice::ReadOnly))
    problem_ = QStringLiteral("Cannot read ") + file + QStringLiteral(": ") + probe.errorString() +
               QStringLiteral("; preferences are not saved");
  else if (settings_->status() != QSettings::NoError)
    problem_ = QStringLiteral("Cannot read ") + file + QStringLiteral("; preferences are not saved");
}

std::optional<PrefValue> QSettingsPreferences::value(const std::string& key) const {
  const QVariant v = settings_->value(QString::fromStdString(key));
  if (!v.isValid()) return std::nullopt;
  switch (v.typeId()) {
    case QMetaType::Bool:
      return PrefValue{v.toBool()};
    case QMetaType::Int:
    case QMetaType::LongLong:
      return PrefValue{std::int64_t(v.toLongLong())};
    case QMetaType::Double:
      return PrefValue{v.toDouble()};
    // INI files hold plain text, so a number or truth value loaded from one arrives as a string
    // and gets its type here; the cases above serve values that still carry the type they were set
    // with.
    case QMetaType::QString:
      return parsePreferenceText(v.toString().toStdString());
    default:
      return PrefValue{v.toString().toStdString()};  // lists and the like: text, never a match
  }
}

void QSettingsPreferences::setValue(const std::string& key, const PrefValue& value) {
  QVariant v;
  if (auto b = std::get_if<bool>(&value))
    v = *b;
  else if (auto i = std::get_if<std::int64_t>(&value))
    v = qlonglong(*i);
  else if (auto d = std::get_if<double>(&value))
    v = *d;
  else
    v = QString::fromStdString(std::get<std::string>(value));
  if (!problem_.isEmpty()) return;
  settings_->setValue(QString::fromStdString(key), v);
  settings_->sync();
}

void QSettingsPreferences::remove(const std::string& key) {
  if (!problem_.isEmpty()) return;
  settings_->remove(QString::fromStdString(key));
  settings_->sync();
}

}  // namespace corvane
