#pragma once
// The preferences port: typed values by key. The desktop settings store keeps no types (the
// text "123" and the number 123 are written alike, quoted or not), so the typed getters read a
// value the same way whoever wrote it: any value reads as its text, and a text that spells a
// number is that number. Flags stay strict. A value of another type reads as absent, so every
// caller falls back to its default.
#include <charconv>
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

  std::optional<bool> boolValue(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (auto b = std::get_if<bool>(&*v)) return *b;
    return std::nullopt;  // a flag is a flag: a text or a number reads as absent
  }
  std::optional<std::string> stringValue(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (auto s = std::get_if<std::string>(&*v)) return *s;
    if (auto b = std::get_if<bool>(&*v)) return std::string(*b ? "true" : "false");
    if (auto i = std::get_if<std::int64_t>(&*v)) return std::to_string(*i);
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, std::get<double>(*v)).ptr;
    return std::string(text, end);
  }
  std::optional<std::int64_t> intValue(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (auto i = std::get_if<std::int64_t>(&*v)) return *i;
    if (auto s = std::get_if<std::string>(&*v)) {
      std::int64_t i = 0;
      auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), i);
      if (ec == std::errc() && end == s->data() + s->size() && !s->empty()) return i;
    }
    return std::nullopt;
  }
  std::optional<double> doubleValue(const std::string& key) const {
    auto v = value(key);
    if (!v) return std::nullopt;
    if (auto d = std::get_if<double>(&*v)) return *d;
    if (auto i = std::get_if<std::int64_t>(&*v)) return double(*i);
    if (auto s = std::get_if<std::string>(&*v)) {
      double d = 0;
      auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), d);
      if (ec == std::errc() && end == s->data() + s->size() && !s->empty()) return d;
    }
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
