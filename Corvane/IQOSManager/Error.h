#pragma once
// Failures are values: the link's own three errors, or a Bluetooth stack error carried up
// unchanged with its description.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace corvane {

struct Error {
  enum class Code { notReady, timeout, disconnected, platform };
  Code code = Code::platform;
  std::string description;

  static Error notReady() { return {Code::notReady, "Not connected"}; }
  static Error timeout() { return {Code::timeout, "Device did not answer"}; }
  static Error disconnected() { return {Code::disconnected, "Disconnected"}; }
  static Error platform(std::string text) { return {Code::platform, std::move(text)}; }

  // The text shown to people: the "localized description".
  const std::string& localizedDescription() const { return description; }
  bool operator==(const Error&) const = default;
};

// A value or an error. Small on purpose: the link never throws.
template <typename T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Success or an error, for operations that give nothing. Tests true on success, like Result.
class Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}
  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }
  bool operator==(const Status&) const = default;

 private:
  std::optional<Error> error_;
};
inline const Status ok{};

}  // namespace corvane
