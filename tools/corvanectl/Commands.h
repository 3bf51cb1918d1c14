#pragma once
// The tool's commands. Each returns the exit status or throws CliError.
#include <optional>
#include <string>
#include <vector>

#include "Args.h"

namespace corvanectl {

struct GlobalOptions {
  std::optional<std::string> simulate;  // the simulated device's name
  bool virtualTime = false;
  std::optional<std::string> device;
  std::optional<std::string> config;
};

int detectCommand(const std::vector<std::string>& args);
int hexCommand(const std::vector<std::string>& args);
int requestsCommand(const std::vector<std::string>& args);
int framesCommand(const std::vector<std::string>& args);
int decodeCommand(const std::vector<std::string>& args);
int healthCommand(const std::vector<std::string>& args);

int scanCommand(const GlobalOptions& g, const std::vector<std::string>& args);
int statusCommand(const GlobalOptions& g, const std::vector<std::string>& args);
int setCommand(const GlobalOptions& g, const std::vector<std::string>& args);
int vibrateCommand(const GlobalOptions& g, const std::vector<std::string>& args);
int sendCommand(const GlobalOptions& g, const std::vector<std::string>& args);
int logCommand(const GlobalOptions& g, const std::vector<std::string>& args);
int forgetCommand(const GlobalOptions& g, const std::vector<std::string>& args);
int watchCommand(const GlobalOptions& g, const std::vector<std::string>& args);

// Shared by `frames vibration` and `set vibration`.
extern const std::map<std::string, bool> kVibrationOptions;

}  // namespace corvanectl
