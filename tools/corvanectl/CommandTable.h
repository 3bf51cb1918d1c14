#pragma once
// Every command of the tool as one row: its word, usage, help, options and handler. Dispatch,
// each command's `--help`, the tool's usage, and (at build time, through corvanectl-docs) the
// bash completion and the manual's settings lists are all read from here, and the settings'
// words from the settings table, so a command or a setting is added in one place.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Args.h"
#include "Commands.h"

namespace corvanectl {

struct Option {
  std::string name;     // "--seconds"
  std::string value;    // what it takes, as help names it ("N", "on|off"); empty for a flag
  std::string forWord;  // offered only after this first argument ("vibration"); empty: always
};

struct Command {
  std::string name;
  bool live;             // needs a device
  std::string synopsis;  // what follows the name in its usage line
  std::string summary;   // its line in the tool's usage; empty when the synopsis says enough
  std::string help;      // what `<name> --help` prints after its usage line
  std::vector<Option> options;
  std::vector<std::string> words;  // the words its first argument takes, where there is a list
  int (*run)(const GlobalOptions&, const Args&);
};

const std::vector<Command>& commandTable();
const Command* findCommand(std::string_view name);
// The options every command is given before its word.
const std::vector<Option>& globalOptions();

// `corvanectl --help`.
std::string usageText();
// `corvanectl <name> --help`.
std::string helpText(const Command& command);
// Option name → whether it takes a value, as parseArgs wants it.
std::map<std::string, bool> optionSpec(const Command& command);
// The words a setting takes after its own ("high low"); empty when it takes none there.
std::vector<std::string> valueWords(const Command& command, std::string_view first);

}  // namespace corvanectl
