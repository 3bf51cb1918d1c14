#pragma once
// The tool's command handlers. Each gets its arguments already parsed by its row of the command
// table (CommandTable.h), returns the exit status or throws CliError.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Args.h"
#include "Capture.h"

namespace corvanectl {

struct GlobalOptions {
  std::optional<std::string> simulate;  // the simulated device's name
  bool virtualTime = false;
  std::optional<std::string> device;
  std::optional<std::string> config;
  std::optional<std::string> history;  // the history's database instead of the usual one
  // --replay: the simulated device answers from this capture (simulate names the device then).
  std::shared_ptr<const corvane::capture::Recording> replay;
};

// The capture --replay names, read whole; a file that is not one is a usage error naming it.
std::shared_ptr<const corvane::capture::Recording> loadReplay(const std::string& file);

// The history's database: --history, or the user's (a simulated run's own without it).
std::string historyFile(const GlobalOptions& g);

int detectCommand(const GlobalOptions& g, const Args& a);
int hexCommand(const GlobalOptions& g, const Args& a);
int requestsCommand(const GlobalOptions& g, const Args& a);
int framesCommand(const GlobalOptions& g, const Args& a);
int decodeCommand(const GlobalOptions& g, const Args& a);
int healthCommand(const GlobalOptions& g, const Args& a);
int historyCommand(const GlobalOptions& g, const Args& a);

int scanCommand(const GlobalOptions& g, const Args& a);
int statusCommand(const GlobalOptions& g, const Args& a);
int setCommand(const GlobalOptions& g, const Args& a);
int vibrateCommand(const GlobalOptions& g, const Args& a);
int sendCommand(const GlobalOptions& g, const Args& a);
int logCommand(const GlobalOptions& g, const Args& a);
int forgetCommand(const GlobalOptions& g, const Args& a);
int watchCommand(const GlobalOptions& g, const Args& a);
int captureCommand(const GlobalOptions& g, const Args& a);

}  // namespace corvanectl
