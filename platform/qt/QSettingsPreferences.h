#pragma once
// The preferences port on QSettings: the platform's own store (an INI file under
// ~/.config/Corvane on Linux, shared with corvanectl). QSettings replaces the file atomically.
// Values are typed on reading with the same rules as the command-line tool's store, so a
// hand-edited wrong type reads as absent through the typed getters and the default applies.
#include <QSettings>
#include <memory>

#include "Preferences.h"

namespace corvane {

class QSettingsPreferences final : public Preferences {
 public:
  QSettingsPreferences();                              // the user's store
  explicit QSettingsPreferences(const QString& file);  // an INI file of the caller's

  std::optional<PrefValue> value(const std::string& key) const override;
  void setValue(const std::string& key, const PrefValue& value) override;
  void remove(const std::string& key) override;
  QString fileName() const { return settings_->fileName(); }
  // Empty when the file could be read (or does not exist yet); otherwise why not. Nothing is
  // written then: a file that could not be read is never replaced by what little is known.
  const QString& problem() const { return problem_; }

 private:
  std::unique_ptr<QSettings> settings_;
  QString problem_;
};

}  // namespace corvane
