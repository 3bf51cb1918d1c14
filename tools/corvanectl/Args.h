#pragma once
// Argument parsing and the tool's error contract: one line on standard error, exit codes
// 0 ok, 1 device operation failed, 2 bad usage or input, 3 no device or no saved device.
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvanectl {

enum Exit { kOk = 0, kDeviceFailed = 1, kUsage = 2, kNoDevice = 3 };

struct CliError : std::runtime_error {
  CliError(int exitCode, const std::string& message) : std::runtime_error(message), code(exitCode) {}
  int code;
};
inline CliError usageError(const std::string& message) { return CliError(kUsage, message); }

struct Args {
  std::vector<std::string> positional;
  std::map<std::string, std::string> values;  // options that take a value
  std::set<std::string> flags;                // options that do not
  bool help = false;

  bool has(const std::string& option) const { return flags.count(option) || values.count(option); }
  std::optional<std::string> value(const std::string& option) const {
    auto it = values.find(option);
    return it == values.end() ? std::nullopt : std::optional(it->second);
  }
};

// Options: name → whether it takes a value. "--name value" and "--name=value" both work;
// "--" ends the options. Unknown options and missing values are usage errors.
Args parseArgs(const std::vector<std::string>& args, const std::map<std::string, bool>& options);

// Number parsing that refuses trailing junk, with the option's name in the error.
long long integerOption(const std::string& option, const std::string& text, long long min, long long max);
double numberOption(const std::string& option, const std::string& text);
// "on"/"off" (or the two given words) for the named setting.
bool choice(const std::string& what, const std::string& text, std::string_view yes = "on", std::string_view no = "off");

std::string join(const std::vector<std::string>& parts, std::size_t from = 0);

}  // namespace corvanectl
