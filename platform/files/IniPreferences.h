#pragma once
// Preferences in an INI file under a [General] section, the layout the desktop settings
// store uses, so the app and the command-line tool can share one file.
//
// Values are typed on reading: true/false are booleans, whole numbers integers, other
// numbers doubles, the rest text. Anything unreadable is skipped, never fatal. Every write
// replaces the file atomically (an unnamed file, named and renamed over it once complete), so a
// crash leaves the old file or the new one and nothing else; a symlink is followed to its
// target, and the file keeps its mode. Other sections are written back as they were.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Preferences.h"

namespace corvane {

// The typing rule for a value read as text: true/false, a whole number, a number, else text
// (a quoted text is unquoted).
PrefValue parsePreferenceText(const std::string& text);

class IniPreferences final : public Preferences {
 public:
  explicit IniPreferences(const std::filesystem::path& file);

  std::optional<PrefValue> value(const std::string& key) const override;
  void setValue(const std::string& key, const PrefValue& value) override;
  void remove(const std::string& key) override;

  // Empty when the file was read and the last write succeeded; otherwise what went wrong (the
  // values stay in memory). A file that exists but could not be read is never written over.
  const std::string& lastError() const { return lastError_; }

  // Why a path cannot hold preferences (it names something that is not a regular file, through
  // any symlinks), or empty when it can.
  static std::string unusablePath(const std::filesystem::path& file);

  // The user's file: $XDG_CONFIG_HOME/Corvane/Corvane.conf, else ~/.config/Corvane/Corvane.conf.
  static std::filesystem::path defaultFile();

 private:
  void load();
  void save();
  void commit(const std::function<void()>& change);

  std::filesystem::path file_;
  std::map<std::string, std::string> raw_;  // as written in the file, typed on reading
  std::string otherSections_;               // kept as they were: this class owns [General] only
  bool unreadable_ = false;
  std::string lastError_;
};

}  // namespace corvane
