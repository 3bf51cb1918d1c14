// corvanectl: the link without screens, for scripts and for working on the protocol.
#include <cstdlib>
#include <iostream>

#include "CommandTable.h"
#include "Session.h"
#if defined(CORVANECTL_WITH_QT)
#include "CentralThread.h"
#endif
#include "TerminalText.h"

using namespace corvanectl;

namespace {
// The command's row parses its arguments, answers its --help and keeps each option to the word
// it belongs to; then the handler runs.
int dispatch(const GlobalOptions& g, const std::string& name, const std::vector<std::string>& rest) {
  const Command* command = findCommand(name);
  if (!command) throw usageError("unknown command '" + name + "' (see corvanectl --help)");
  const Args a = parseArgs(rest, optionSpec(*command));
  if (a.help) {
    std::cout << helpText(*command);
    return kOk;
  }
  for (const auto& o : command->options)
    if (!o.forWord.empty() && a.has(o.name) && (a.positional.empty() || a.positional[0] != o.forWord))
      throw usageError("option '" + o.name + "' is only for '" + command->name + " " + o.forWord + "'");
  return command->run(g, a);
}
}  // namespace

static int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    GlobalOptions g;
    std::optional<std::string> replay;
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind('-', 0) == 0; ++i) {
      const std::string& a = args[i];
      if (a == "--help" || a == "-h") {
        std::cout << usageText();
        return kOk;
      }
      if (a == "--version") {
        std::cout << "corvanectl " CORVANE_VERSION "\n";
        return kOk;
      }
      if (a == "--simulate")
        g.simulate = "IQOS ILUMA i PRIME";
      else if (a.rfind("--simulate=", 0) == 0)
        g.simulate = a.substr(11);
      else if (a == "--virtual-time")
        g.virtualTime = true;
      else if (a == "--device" || a == "--config" || a == "--history" || a == "--replay") {
        if (i + 1 >= args.size()) throw usageError("option '" + a + "' needs a value");
        (a == "--device" ? g.device : a == "--config" ? g.config : a == "--history" ? g.history : replay) = args[++i];
      } else if (a.rfind("--replay=", 0) == 0)
        replay = a.substr(9);
      else if (a.rfind("--device=", 0) == 0)
        g.device = a.substr(9);
      else if (a.rfind("--config=", 0) == 0)
        g.config = a.substr(9);
      else if (a.rfind("--history=", 0) == 0)
        g.history = a.substr(10);
      else
        throw usageError("unknown option '" + a.substr(0, a.find('=')) + "'");
    }
    // An empty path would quietly mean "none" (no history kept, preferences nowhere): a mistake in
    // a script, said as one.
    for (const auto& [name, value] :
         {std::pair{"--config", &g.config}, std::pair{"--history", &g.history}, std::pair{"--replay", &replay}})
      if (*value && (*value)->empty()) throw usageError(std::string("option '") + name + "' needs a file, not ''");
    if (replay) {
      // A replay is a simulated device that answers as the capture does, under the capture's name.
      g.replay = loadReplay(*replay);
      if (!g.simulate) g.simulate = corvane::capture::replayName(*g.replay);
    }
    if (g.virtualTime && !g.simulate) throw usageError("--virtual-time needs --simulate or --replay");
    if (i >= args.size()) {
      std::cerr << usageText();
      return kUsage;
    }
    const std::string command = args[i];
    if (command == "help") {
      // "help <command>" is "<command> --help".
      if (i + 1 >= args.size()) {
        std::cout << usageText();
        return kOk;
      }
      return dispatch(g, args[i + 1], {"--help"});
    }
    return dispatch(g, command, std::vector<std::string>(args.begin() + long(i) + 1, args.end()));
  } catch (const CliError& e) {
    std::cout.flush();
    std::cerr << "corvanectl: " << terminalSafe(e.what()) << '\n';
    return e.code;
  }
}

int main(int argc, char** argv) {
  int code = run(argc, argv);
  if (code == kOk && preferencesUnsaved()) code = kDeviceFailed;
#if defined(CORVANECTL_WITH_QT)
  // A Bluetooth thread still held by a hung bluetoothd must not see the static objects go.
  if (corvane::CentralThread::threadsLeftRunning() > 0) {
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(code);
  }
#endif
  return code;
}
