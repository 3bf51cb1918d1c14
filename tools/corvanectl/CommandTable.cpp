/*
 * Holds the list of commands, built once on first use, and turns its rows into the texts and
 * lookups the rest of the tool asks for. The setting words come from settingTable() and the
 * request names from the catalogue, so rows pick up additions there by themselves. Usage,
 * per-command help and the option spec are renderings of a row; valueWords alone goes back to the
 * settings table, for the words a setting takes. Handlers are stored as plain function pointers
 * and are not called here.
 */
#include "CommandTable.h"

#include "Catalogue.h"
#include "Settings.h"

namespace corvanectl {

using namespace corvane;

namespace {

// The alert switches of `set vibration` and `frames vibration`.
std::vector<Option> alertOptions() {
  std::vector<Option> out;
  // The third field ties each switch to the word vibration: settingsHelp picks its vibration line
  // by it, and the completion offers these only after that word.
  for (const char* name :
       {"--heating-start", "--starting-to-use", "--puff-end", "--manually-terminated", "--charge-start"})
    out.push_back({name, "on|off", "vibration"});
  return out;
}

// Items joined by `separator` into lines that start with `indent` and stay within the width.
std::string wrapped(const std::vector<std::string>& items, const std::string& separator, const std::string& indent,
                    const std::string& first) {
  // The limit covers the indent and the item's trailing separator, so a line may break a character
  // or two before the visible text would need it.
  constexpr std::size_t kWidth = 90;
  std::string out, line = first;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The separator belongs to the item before it: a broken line ends with its comma and the next
    // starts with a word. The last item gets none.
    const std::string item = items[i] + (i + 1 < items.size() ? separator : "");
    // A line no longer than the indent counts as empty and is not broken, so an item wider than
    // the limit gets a line of its own with no blank one above it. Otherwise a line of 80
    // characters and an item of 17 make 97, over 90, and the item moves down.
    if (line.size() > indent.size() && line.size() + item.size() > kWidth) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
      line = indent;
    }
    line += item;
  }
  return out + line + "\n";
}

// "  brightness high|low, flexpuff on|off, …" and the vibration line, for `set` or `frames`.
std::string settingsHelp(const Command& c) {
  std::vector<std::string> items;
  for (const auto& word : c.words) {
    if (word == "vibration") continue;
    // Holds two words or none, which is why testing for empty is enough before both are indexed. A
    // word without values is listed alone.
    const auto values = valueWords(c, word);
    items.push_back(values.empty() ? word : word + " " + values[0] + "|" + values[1]);
  }
  std::vector<std::string> alerts;
  for (const auto& o : c.options)
    if (o.forWord == "vibration") alerts.push_back("[" + o.name + " " + o.value + "]");
  // The indent of the alerts is 12 spaces, as wide as "  vibration ", so later lines align under
  // the first switch and wrapped still sees the opening line as empty.
  return wrapped(items, ", ", "  ", "  ") + wrapped(alerts, " ", "            ", "  vibration ");
}

// The order of the settings table becomes the order in the help, the completion and the manual.
// vibration goes last, and takes options where the others take a value.
std::vector<std::string> setWords() {
  std::vector<std::string> words;
  for (const auto& d : settingTable()) words.emplace_back(d.word);
  words.emplace_back("vibration");
  return words;
}

// lock and unlock are words of their own in `frames`, beside the vibration's start and stop.
std::vector<std::string> framesWords() {
  std::vector<std::string> words;
  for (const auto& d : settingTable())
    if (d.id != Setting::locked) words.emplace_back(d.word);
  for (const char* w : {"lock", "unlock", "vibrate-start", "vibrate-stop", "vibration"}) words.emplace_back(w);
  return words;
}

// battery stands beside the read requests here, since decode accepts it as a first argument too.
std::vector<std::string> decodeWords() {
  std::vector<std::string> words{"battery"};
  for (const auto& r : requests::all()) words.emplace_back(r.name);
  return words;
}

// The first list is taken by value and grown, so the caller's own stays as it was and a row can
// join its options to the shared ones inside the initializer.
std::vector<Option> with(std::vector<Option> options, const std::vector<Option>& more) {
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

// Fields are given by position, and synopsis, summary and help are neighbouring strings: two of
// them swapped would still compile. Row order is the order of the usage text within its group.
// Each help text must end in a newline, as nothing adds one later.
std::vector<Command> makeTable() {
  const Option json{"--json", "", ""}, model{"--model", "<display text>", ""};
  std::vector<Command> t = {
      {"detect",
       false,
       "<name>",
       "the device model a name stands for",
       "Prints the device model a peripheral name stands for.\n",
       {},
       {},
       detectCommand},
      {"hex",
       false,
       "<text>",
       "a hand-typed frame in canonical form",
       "Prints a hand-typed frame in canonical form.\n",
       {},
       {},
       hexCommand},
      {"requests",
       false,
       "[--json]",
       "the catalogue's read requests",
       "Lists the catalogue's read requests.\n",
       {json},
       {},
       requestsCommand},
      {"frames", false, "<what> [value] [--model <display text>]", "the frames written for a change",
       "Prints the frames written for a change, one per line.\n", with({model}, alertOptions()), framesWords(),
       framesCommand},
      {"decode",
       false,
       "<request|battery> <hex> [--model <display text>]",
       "a device answer, decoded as JSON",
       "Prints a device answer decoded, as one JSON value.\n",
       {model},
       decodeWords(),
       decodeCommand},
      {"health",
       false,
       "[--voltage V] [--level N] [--sticks N] [--eco]",
       "the battery health report as JSON",
       "Prints the battery health report as one JSON object; a value left out is unknown.\n",
       {{"--voltage", "V", ""}, {"--level", "N", ""}, {"--sticks", "N", ""}, {"--eco", "", ""}},
       {},
       healthCommand},
      {"history",
       false,
       "[daily] [--since YYYY-MM-DD] [--device <id>] [--days N] [--json|--csv]",
       "the stored samples, or the sticks per day",
       "Prints the samples stored each time the device was read, oldest first (from --since, of\n"
       "--device); 'history daily' prints the sticks heated per day for the last N days (7 by\n"
       "default), today last. Both only read: the history is opened read-only and no file is\n"
       "changed, moved or made; a --history file that does not exist or is not a history is\n"
       "exit 2, the file named.\n",
       {{"--since", "YYYY-MM-DD", ""}, {"--device", "<id>", ""}, {"--days", "N", "daily"}, json, {"--csv", "", ""}},
       {"daily"},
       historyCommand},
      {"scan",
       true,
       "[--seconds N] [--all] [--json]",
       "",
       "Scans (20 s by default, or until interrupted) and lists each device found.\n",
       {{"--seconds", "N", ""}, {"--all", "", ""}, json},
       {},
       scanCommand},
      {"status",
       true,
       "[--json]",
       "connect, read everything, print every property",
       "Connects, reads the whole device state, prints every property and disconnects.\n",
       {json},
       {},
       statusCommand},
      {"set", true, "<setting> <value> [--json]", "change a setting",
       "Changes a setting and prints its value as the device reports it afterwards.\n", with({json}, alertOptions()),
       setWords(), setCommand},
      {"vibrate",
       true,
       "[--seconds N]",
       "make the device vibrate so it can be found",
       "Makes the device vibrate for N seconds (10 by default) or until interrupted.\n",
       {{"--seconds", "N", ""}},
       {},
       vibrateCommand},
      {"send",
       true,
       "<hex>",
       "send one frame and print the answers",
       "Sends one hand-typed frame and prints the answers received in the next 2.5 s.\n",
       {},
       {},
       sendCommand},
      {"log",
       true,
       "",
       "like status, then print the event log",
       "Connects and refreshes like status, then prints the event log.\n",
       {},
       {},
       logCommand},
      {"forget", true, "", "remove the saved device", "Removes the saved device.\n", {}, {}, forgetCommand},
      {"watch",
       true,
       "[--json]",
       "stay connected and print every change until Ctrl-C",
       "Connects like status, then stays connected and prints every change and log line\n"
       "until interrupted (Ctrl-C); reconnects by itself when the link is lost.\n",
       {json},
       {},
       watchCommand},
      {"capture",
       true,
       "<file> [--seconds N]",
       "write what passes over the air for Wireshark",
       "Connects like watch and writes everything the link sends and receives into <file> as a\n"
       "BTSnoop capture (Wireshark, tshark) until interrupted (Ctrl-C), or for N seconds.\n",
       {{"--seconds", "N", ""}},
       {},
       captureCommand},
  };
  // Done once the rows exist, because settingsHelp reads the words and options of the row it
  // extends. The loop takes references, so the text lands in the table itself.
  for (auto& c : t)
    if (c.name == "set" || c.name == "frames") c.help += settingsHelp(c);
  return t;
}

}  // namespace

// Construction waits for the first call, so it doesn't hang on the order in which statics of other
// files are set up. The vector is const afterwards, which keeps pointers to its rows valid until
// the program ends.
const std::vector<Command>& commandTable() {
  static const std::vector<Command> kTable = makeTable();
  return kTable;
}

// Matches the whole name exactly, with no abbreviations; an unknown name gives null, which the
// caller has to check.
const Command* findCommand(std::string_view name) {
  for (const auto& c : commandTable())
    if (c.name == name) return &c;
  return nullptr;
}

// A value in square brackets is optional and attached with "=". The completion generator tests for
// that leading bracket, so keep the notation when adding an option.
const std::vector<Option>& globalOptions() {
  static const std::vector<Option> kGlobal = {
      {"--simulate", "[=<name>]", ""}, {"--virtual-time", "", ""}, {"--device", "<id>", ""}, {"--config", "<file>", ""},
      {"--history", "<file>", ""},     {"--replay", "<file>", ""}, {"--help", "", ""},       {"--version", "", ""}};
  return kGlobal;
}

std::string usageText() {
  std::string out =
      "usage: corvanectl [--simulate[=<name>] | --replay <file>] [--virtual-time] [--device <id>]\n"
      "                  [--config <file>] [--history <file>] <command> [args]\n"
      "       corvanectl --help | --version | help [<command>]\n"
      "\n";
  // Two passes put the offline commands first, however the rows are ordered.
  for (const bool live : {false, true}) {
    out += live ? "Live commands:\n" : "Offline commands:\n";
    for (const auto& c : commandTable()) {
      if (c.live != live) continue;
      std::string line = "  " + c.name + (c.synopsis.empty() ? "" : " " + c.synopsis);
      if (!c.summary.empty()) {
        constexpr std::size_t kColumn = 35;
        // Summaries start at column 35 after at least two spaces. "  detect <name>" has 15
        // characters and gets 20 spaces; the frames line has 48, so its summary goes on the next
        // line, indented to the same column.
        line += line.size() < kColumn - 1 ? std::string(kColumn - line.size(), ' ') : "\n" + std::string(kColumn, ' ');
        line += c.summary;
      }
      out += line + "\n";
    }
  }
  return out + "\nRun 'corvanectl <command> --help' for a command's options.\n";
}

std::string helpText(const Command& c) {
  return "usage: corvanectl " + c.name + (c.synopsis.empty() ? "" : " " + c.synopsis) + "\n" + c.help;
}

// "--seconds" maps to true and "--json" to false. forWord is not carried over, so --days is in the
// spec for plain history as well, and it is the handler that refuses it there.
std::map<std::string, bool> optionSpec(const Command& c) {
  std::map<std::string, bool> spec;
  for (const auto& o : c.options) spec[o.name] = !o.value.empty();
  return spec;
}

std::vector<std::string> valueWords(const Command& c, std::string_view first) {
  // Words of other commands get nothing, even if one happens to be spelled like a setting.
  if (c.name != "set" && c.name != "frames") return {};
  // In frames, lock is complete by itself, with unlock as its opposite, so it must not be offered
  // the values it would take in set.
  if (c.name == "frames" && first == "lock") return {};
  const SettingDescriptor* d = settingByWord(first);
  if (!d) return {};
  // The on word comes first and the off word second, the order in which help and manual print
  // them.
  return {std::string(d->onWord), std::string(d->offWord)};
}

}  // namespace corvanectl
