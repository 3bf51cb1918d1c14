// corvanectl: the link without screens, for scripts and for working on the protocol.
#include <iostream>

#include "Commands.h"
#include "TerminalText.h"

using namespace corvanectl;

namespace {
const char* kUsageText =
    "usage: corvanectl [--simulate[=<name>]] [--virtual-time] [--device <id>] [--config <file>] <command> [args]\n"
    "       corvanectl --help | --version | help [<command>]\n"
    "\n"
    "Offline commands:\n"
    "  detect <name>                    the device model a name stands for\n"
    "  hex <text>                       a hand-typed frame in canonical form\n"
    "  requests [--json]                the catalogue's read requests\n"
    "  frames <what> [value]            the frames written for a change\n"
    "  decode <request> <hex>           a device answer, decoded as JSON\n"
    "  health [--voltage V] [--level N] [--sticks N] [--eco]\n"
    "                                   the battery health report as JSON\n"
    "Live commands:\n"
    "  scan [--seconds N] [--all] [--json]\n"
    "  status [--json]                  connect, read everything, print every property\n"
    "  set <setting> <value> [--json]   change a setting\n"
    "  vibrate [--seconds N]            make the device vibrate so it can be found\n"
    "  send <hex>                       send one frame and print the answers\n"
    "  log                              like status, then print the event log\n"
    "  forget                           remove the saved device\n"
    "  watch [--json]                   stay connected and print every change until Ctrl-C\n"
    "\n"
    "Run 'corvanectl <command> --help' for a command's options.\n";

int dispatch(const GlobalOptions& g, const std::string& command, const std::vector<std::string>& rest) {
  if (command == "detect") return detectCommand(rest);
  if (command == "hex") return hexCommand(rest);
  if (command == "requests") return requestsCommand(rest);
  if (command == "frames") return framesCommand(rest);
  if (command == "decode") return decodeCommand(rest);
  if (command == "health") return healthCommand(rest);
  if (command == "scan") return scanCommand(g, rest);
  if (command == "status") return statusCommand(g, rest);
  if (command == "set") return setCommand(g, rest);
  if (command == "vibrate") return vibrateCommand(g, rest);
  if (command == "send") return sendCommand(g, rest);
  if (command == "log") return logCommand(g, rest);
  if (command == "forget") return forgetCommand(g, rest);
  if (command == "watch") return watchCommand(g, rest);
  throw usageError("unknown command '" + command + "' (see corvanectl --help)");
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    GlobalOptions g;
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind("-", 0) == 0; ++i) {
      const std::string& a = args[i];
      if (a == "--help" || a == "-h") {
        std::cout << kUsageText;
        return kOk;
      }
      if (a == "--version") {
        std::cout << "corvanectl " CORVANE_VERSION "\n";
        return kOk;
      }
      if (a == "--simulate") g.simulate = "IQOS ILUMA i PRIME";
      else if (a.rfind("--simulate=", 0) == 0) g.simulate = a.substr(11);
      else if (a == "--virtual-time") g.virtualTime = true;
      else if (a == "--device" || a == "--config") {
        if (i + 1 >= args.size()) throw usageError("option '" + a + "' needs a value");
        (a == "--device" ? g.device : g.config) = args[++i];
      } else if (a.rfind("--device=", 0) == 0) g.device = a.substr(9);
      else if (a.rfind("--config=", 0) == 0) g.config = a.substr(9);
      else throw usageError("unknown option '" + a.substr(0, a.find('=')) + "'");
    }
    if (g.virtualTime && !g.simulate) throw usageError("--virtual-time needs --simulate");
    if (i >= args.size()) {
      std::cerr << kUsageText;
      return kUsage;
    }
    const std::string command = args[i];
    if (command == "help") {
      // "help <command>" is "<command> --help".
      if (i + 1 >= args.size()) {
        std::cout << kUsageText;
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
