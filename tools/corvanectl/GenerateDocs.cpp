// corvanectl_docs: writes the tool's bash completion and manual page from their templates,
// with the words of the command table and the settings table filled in, so neither is kept by
// hand beside the tables.
// Usage: corvanectl_docs completion <template> <out>
//        corvanectl_docs manual <template> <out> <version> <date>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "CaptureFile.h"
#include "CommandTable.h"
#include "LinkTypes.h"

using namespace corvanectl;

namespace {

// An empty list gives an empty string, and a single word comes out without a separator.
std::string joined(const std::vector<std::string>& words, const std::string& separator) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : separator) + w;
  return out;
}

// "on|off" → "on off"
std::string choices(const std::string& value) {
  // The result serves both as the key that groups options with equal choices and as the word list
  // for compgen -W, which splits at spaces.
  std::string out = value;
  for (char& c : out)
    if (c == '|') c = ' ';
  return out;
}
// "on|off" is a closed set that can be offered as it stands; "N" is not, and a bracket marks an
// optional part, which rules the value out too.
bool isChoice(const Option& o) {
  return o.value.find('|') != std::string::npos && o.value.find('[') == std::string::npos;
}

std::string completionValueCases() {
  // Options whose value can't be listed share one case arm that returns without suggestions. The
  // others are grouped by their choices in a sorted map, so the output is the same from run to
  // run.
  std::vector<std::string> free;
  std::map<std::string, std::vector<std::string>> byChoices;
  auto note = [&](const Option& o) {
    // Files complete as files (the template's own case); --simulate's name is free text.
    if (o.value.empty() || o.value == "<file>" || o.name == "--simulate") return;
    auto& list = isChoice(o) ? byChoices[choices(o.value)] : free;
    // Several commands share an option, as scan, vibrate and capture do --seconds; its name needs
    // to stand in the pattern once.
    if (std::find(list.begin(), list.end(), o.name) == list.end()) list.push_back(o.name);
  };
  for (const auto& o : globalOptions()) note(o);
  for (const auto& c : commandTable())
    for (const auto& o : c.options) note(o);
  std::string out = "    " + joined(free, " | ") + ") return ;;\n";
  for (const auto& [words, names] : byChoices)
    out +=
        "    " + joined(names, " | ") + ")\n      COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\")); return ;;\n";
  // The final newline is cut so that what follows the mark in the template stays directly behind
  // the text.
  return out.substr(0, out.size() - 1);
}

std::string completionCommandCases() {
  std::string out;
  for (const auto& c : commandTable()) {
    // Options bound to a first word are left out here and added in that word's own arm below.
    std::vector<std::string> always;
    for (const auto& o : c.options)
      if (o.forWord.empty()) always.push_back(o.name);
    // Without a word list the position of the argument doesn't matter, so one flat list of options
    // is enough.
    if (c.words.empty()) {
      always.push_back("--help");
      out += "    " + c.name + ") COMPREPLY=($(compgen -W \"" + joined(always, " ") + "\" -- \"$cur\")) ;;\n";
      continue;
    }
    std::string arms;
    for (const auto& word : c.words) {
      std::vector<std::string> extra;
      for (const auto& o : c.options)
        if (o.forWord == word) extra.push_back(o.name);
      const auto values = valueWords(c, word);
      // Only words that change something get an arm. For history this leaves daily, with
      // options="$options --days"; decode has none, and its inner case is left out.
      if (values.empty() && extra.empty()) continue;
      arms += "        " + word + ")";
      if (!values.empty()) arms += " values=\"" + joined(values, " ") + "\"";
      if (!extra.empty()) arms += " options=\"$options " + joined(extra, " ") + "\"";
      arms += " ;;\n";
    }
    // These defaults come before the case because the arms extend $options, and a word without an
    // arm keeps them as they are.
    out += "    " + c.name + ")\n      values=\"\" options=\"" + joined(always, " ") + "\"\n";
    if (!arms.empty()) out += "      case $first in\n" + arms + "      esac\n";
    // The first argument is offered the words and --help, the second the setting's values if it
    // has any, and everything else the options.
    out +=
        "      if ((arg == 1)); then\n"
        "        COMPREPLY=($(compgen -W \"" +
        joined(c.words, " ") +
        " --help\" -- \"$cur\"))\n"
        "      elif ((arg == 2)) && [[ -n $values ]]; then\n"
        "        COMPREPLY=($(compgen -W \"$values\" -- \"$cur\"))\n"
        "      else\n"
        "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
        "      fi ;;\n";
  }
  return out.substr(0, out.size() - 1);
}

// A word as roff prints it in bold: hyphens as \-.
std::string roff(const std::string& word) {
  // roff may typeset a bare hyphen as a typographic one, which would not work when copied into a
  // shell. vibrate-start becomes vibrate\-start.
  std::string out;
  for (char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// The settings of `set` or `frames` as the manual lists them (vibration is described apart).
std::string manualWords(const std::string& name) {
  // The name has to be a row of the table; main passes frames and set.
  const Command* c = findCommand(name);
  std::string out;
  std::vector<std::string> fixed;
  for (const auto& word : c->words) {
    if (word == "vibration") continue;
    const auto values = valueWords(*c, word);
    if (values.empty())
      fixed.push_back(roff(word));
    else
      out += ".B " + roff(word) + " " + values[0] + "\\fR|\\fB" + values[1] + "\\fR,\n";
  }
  // .BR alternates bold and roman, so the quoted commas between the words, and the closing one,
  // come out roman.
  if (!fixed.empty()) out += ".BR " + joined(fixed, " \", \" ") + " ,\n";
  return out.substr(0, out.size() - 1);
}

void replace(std::string& text, const std::string& mark, const std::string& with) {
  const auto at = text.find(mark);
  // A missing mark stops the run, so a template that has drifted from this code can't yield a page
  // with words left out.
  if (at == std::string::npos) throw std::runtime_error("the template has no " + mark);
  text.replace(at, mark.size(), with);
}

void replaceEvery(std::string& text, const std::string& mark, const std::string& with) {
  // The first call insists on at least one mark. The loop then searches from the start each time,
  // so the replacement must not contain the mark or it would never end.
  replace(text, mark, with);
  while (text.find(mark) != std::string::npos) replace(text, mark, with);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The count is tested first, which makes args[0] valid in the tests after it. The manual needs
  // two more arguments for its version and date.
  if (args.size() < 3 || (args[0] != "completion" && args[0] != "manual") || (args[0] == "manual" && args.size() < 5)) {
    std::cerr << "usage: corvanectl_docs completion <template> <out> | manual <template> <out> <version> <date>\n";
    return 2;
  }
  std::ifstream in(args[1]);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  if (!in || text.empty()) {
    std::cerr << "corvanectl_docs: cannot read " << args[1] << '\n';
    return 1;
  }
  try {
    if (args[0] == "completion") {
      std::vector<std::string> globals, withValue, commands;
      for (const auto& o : globalOptions()) {
        globals.push_back(o.name);
        // --simulate takes its name after "=", so the word following it is not its value and it
        // stays out of this list.
        if (!o.value.empty() && o.value[0] != '[') withValue.push_back(o.name);
      }
      for (const auto& c : commandTable()) commands.push_back(c.name);
      // The closing @ keeps this mark from matching the start of @GLOBALS_WITH_VALUE@.
      replace(text, "@GLOBALS@", joined(globals, " "));
      replace(text, "@COMMANDS@", joined(commands, " "));
      replace(text, "@GLOBALS_WITH_VALUE@", joined(withValue, " | "));
      replace(text, "@VALUE_CASES@", completionValueCases());
      replace(text, "@COMMAND_CASES@", completionCommandCases());
    } else {
      replace(text, "@VERSION@", args[3]);
      replace(text, "@DATE@", args[4]);
      replace(text, "@FRAMES_WORDS@", manualWords("frames"));
      replace(text, "@SET_WORDS@", manualWords("set"));
      // The limits, said where they apply, from the constants the code holds to.
      replaceEvery(text, "@LONGEST_FRAME@", std::to_string(corvane::kLongestFrame));
      // The shift turns bytes into whole MiB and drops any remainder: 8388608 would read 8 MiB.
      replaceEvery(text, "@LARGEST_REPLAY@", std::to_string(corvane::kLargestReplay >> 20) + " MiB");
    }
  } catch (const std::exception& e) {
    std::cerr << "corvanectl_docs: " << args[1] << ": " << e.what() << '\n';
    return 1;
  }
  // Opened only after every mark is filled in, so a template error leaves an earlier output file
  // as it was.
  std::ofstream out(args[2]);
  out << text;
  // Flushing here brings out a full disk while it can still be reported; a failed open shows up
  // here as well.
  if (!out.flush()) {
    std::cerr << "corvanectl_docs: cannot write " << args[2] << '\n';
    return 1;
  }
  return 0;
}
