#pragma once
// Just enough JSON writing for the outputs of the tool and of the app's bus service.
#include <optional>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "Decoders.h"

namespace corvane::json {

std::string string(std::string_view text);  // quoted, escaped, valid UTF-8
std::string number(double value);           // shortest text that reads back as the same double
inline std::string boolean(bool b) { return b ? "true" : "false"; }

template <typename T, typename F>
std::string optional(const std::optional<T>& v, F render) {
  return v ? render(*v) : "null";
}
inline std::string optional(const std::optional<bool>& v) { return optional(v, boolean); }
inline std::string optional(const std::optional<std::string>& v) {
  return optional(v, [](const std::string& s) { return string(s); });
}
inline std::string optional(const std::optional<long long>& v) {
  return optional(v, [](long long n) { return std::to_string(n); });
}
inline std::string optional(const std::optional<int>& v) {
  return optional(v, [](int n) { return std::to_string(n); });
}
inline std::string optional(const std::optional<double>& v) { return optional(v, number); }

std::string vibration(const corvane::VibrationSettings& v);
std::string counters(const std::vector<corvane::Counter>& list);

}  // namespace corvane::json
