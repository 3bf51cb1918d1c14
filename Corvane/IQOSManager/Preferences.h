#pragma once
// The preferences port: typed values by key. A value stored with another type reads as absent
// through the typed getters, so every caller falls back to its default.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace corvane {

using PrefValue = std::variant<bool, std::int64_t, double, std::string>;

class Preferences {
 public:
  virtual ~Preferences() = default;
  virtual std::optional<PrefValue> value(const std::string& key) const = 0;
  virtual void setValue(const std::string& key, const PrefValue& value) = 0;
  virtual void remove(const std::string& key) = 0;

  std::optional<bool> boolValue(const std::string& key) const { return as<bool>(key); }
  std::optional<std::string> stringValue(const std::string& key) const { return as<std::string>(key); }
  std::optional<std::int64_t> intValue(const std::string& key) const { return as<std::int64_t>(key); }
  std::optional<double> doubleValue(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (auto d = std::get_if<double>(&*v)) return *d;
    if (auto i = std::get_if<std::int64_t>(&*v)) return double(*i);
    return std::nullopt;
  }

 private:
  template <typename T>
  std::optional<T> as(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (auto p = std::get_if<T>(&*v)) return *p;
    return std::nullopt;
  }
};

// Kept in memory only: tests, and runs that must not touch the user's settings.
class MemoryPreferences final : public Preferences {
 public:
  std::optional<PrefValue> value(const std::string& key) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void setValue(const std::string& key, const PrefValue& value) override {
    values_[key] = value;
    ++writes;
  }
  void remove(const std::string& key) override { values_.erase(key); }
  int writes = 0;

 private:
  std::map<std::string, PrefValue> values_;
};

namespace prefkeys {
inline const std::string autoReconnect = "autoReconnect";
inline const std::string savedPeripheralID = "savedPeripheralID";
}  // namespace prefkeys

}  // namespace corvane
