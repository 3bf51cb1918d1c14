#pragma once
// Preferences in an INI file under a [General] section, the layout the desktop settings
// store uses, so the app and the command-line tool can share one file.
//
// Values are typed on reading: true/false are booleans, whole numbers integers, other
// numbers doubles, the rest text. Anything unreadable is skipped, never fatal. Every write
// replaces the file atomically (a temporary file renamed over it), so a crash leaves either
// the old file or the new one.
#include <filesystem>
#include <map>
#include <string>

#include "Preferences.h"

namespace corvane {

// The typing rule for a value read as text: true/false, a whole number, a number, else text
// (a quoted text is unquoted).
PrefValue parsePreferenceText(const std::string& text);

class IniPreferences final : public Preferences {
 public:
  explicit IniPreferences(std::filesystem::path file);

  std::optional<PrefValue> value(const std::string& key) const override;
  void setValue(const std::string& key, const PrefValue& value) override;
  void remove(const std::string& key) override;

  // Empty when the last write succeeded; otherwise why it failed (the values stay in memory).
  const std::string& lastError() const { return lastError_; }

  // The user's file: $XDG_CONFIG_HOME/Corvane/Corvane.conf, else ~/.config/Corvane/Corvane.conf.
  static std::filesystem::path defaultFile();

 private:
  void load();
  void save();

  std::filesystem::path file_;
  std::map<std::string, std::string> raw_;  // as written in the file, typed on reading
  std::string lastError_;
};

}  // namespace corvane
