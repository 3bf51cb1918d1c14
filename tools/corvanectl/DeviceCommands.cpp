// The commands that connect, do one thing and disconnect: status, log, set, vibrate, send, and
// forget. While the app runs they go through its link instead (AppLink.h).
#include <iostream>

#ifdef CORVANECTL_APP_LINK
#include "AppLink.h"
#endif
#include "Json.h"
#include "Session.h"
#include "Settings.h"
#include "StatusFormat.h"
#include "TerminalText.h"
#include "VibrationOptions.h"

namespace corvanectl {

using namespace corvane;

#ifdef CORVANECTL_APP_LINK
namespace {
void refuseWhileTheAppOwnsTheDevice(const GlobalOptions& g, const std::string& what) {
  if (throughApp(g))
    throw CliError(kDeviceFailed, "the Corvane app is running and owns the device; " + what +
                                      " is not offered through it: use the app, or quit it first");
}
}  // namespace
#endif

int statusCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty()) throw usageError("status takes no arguments");
#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    std::cout << appStatus(a.has("--json"));
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  std::cout << (a.has("--json") ? statusJson(s.link()) + "\n" : statusText(s.link()));
  s.disconnect();
  return kOk;
}

int logCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty()) throw usageError("log takes no arguments");
  std::string text;
  const bool viaApp = throughApp(g);
#ifdef CORVANECTL_APP_LINK
  if (viaApp) text = appLog();
#endif
  if (!viaApp) {
    Session s(g);
    s.connectAndRefresh(g);
    s.disconnect();
    text = s.link().logText();
  }
  // Line by line, as the export shows it, with what came from the air escaped.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::cout << terminalSafe(std::string_view(text).substr(start, end - start)) << '\n';
    start = end + 1;
  }
  return kOk;
}

int setCommand(const GlobalOptions& g, const Args& a) {
  if (a.positional.empty()) throw usageError("set needs a setting and a value");
  const std::string what = a.positional[0];
  const bool vibration = what == "vibration";
  if (vibration ? a.positional.size() != 1 : a.positional.size() != 2)
    throw usageError(vibration ? "'set vibration' takes options only" : "set needs a setting and one value");
  const std::string value = vibration ? "" : a.positional[1];

  // Check the words before any radio work.
  std::function<Task<Status>(IQOSManager&)> op;
  Property property;
  if (vibration) {
    VibrationSettings v = vibrationSettings(a);
    op = [v](IQOSManager& l) { return l.setVibration(v); }, property = Property::vibration;
  } else if (const SettingDescriptor* d = settingByWord(what)) {
    const bool v = choice(what, value, d->onWord, d->offWord);
    property = d->property();
    op = [v, id = d->id](IQOSManager& l) { return l.change(id, v); };
  } else {
    throw usageError("unknown setting '" + what + "' (see corvanectl set --help)");
  }

#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    if (vibration) refuseWhileTheAppOwnsTheDevice(g, "'set vibration'");
    const auto [name, shown] = appSet(what, value);
    if (a.has("--json"))
      std::cout << "{" << json::string(name) << ":" << shown << "}\n";
    else
      std::cout << name << ": " << (shown == "null" ? "unknown" : shown) << '\n';
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  // The screens' path: busy while it runs, the failure logged under its label.
  s.run(live::act(s.link(), op(s.link())), kRefreshLimit, s.target());
  const std::string shown = propertyJson(s.link(), property);
  if (a.has("--json"))
    std::cout << "{" << json::string(propertyName(property)) << ":" << shown << "}\n";
  else
    std::cout << propertyName(property) << ": " << (shown == "null" ? "unknown" : shown) << '\n';
  s.disconnect();
  return kOk;
}

int vibrateCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty()) throw usageError("vibrate takes options only");
  const int seconds = int(a.value("--seconds") ? integerOption("--seconds", *a.value("--seconds"), 1, 3600) : 10);
#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    appVibrate(seconds);
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  // The tool stops the vibration itself when the time is up or it is interrupted (the stop is
  // sent then too), and so knows how that went.
  s.run(live::vibrateFor(s.link(), seconds, s.cancelToken()), std::chrono::seconds(seconds) + kRefreshLimit,
        s.target());
  s.disconnect();
  return kOk;
}

int sendCommand(const GlobalOptions& g, const Args& a) {
  if (a.positional.empty()) throw usageError("send needs the hex of a frame");
  const std::string text = join(a.positional);
  // Refused here, whichever link would carry it: the app refuses it too, but need not be sent it.
  if (const auto frame = handTypedFrame(text); !frame) throw usageError(frame.error().description);
#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    for (const auto& answer : appSend(text)) std::cout << answer << '\n';
    return kOk;
  }
#endif
  Session s(g);
  s.connectAndRefresh(g);
  auto answers = s.link().launch(live::send(s.link(), text, s.cancelToken()));
  if (!s.runUntil([&] { return answers.done(); }, kRefreshLimit)) throw s.stopped();
  live::Answers out = answers.take();
  if (!out.outcome.ok()) throw s.failed(out.outcome, s.target());
  for (const auto& frame : out.frames) std::cout << hexString(frame) << '\n';
  s.disconnect();
  return kOk;
}

int forgetCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty()) throw usageError("forget takes no arguments");
#ifdef CORVANECTL_APP_LINK
  // The app would otherwise find the device again from what it remembers.
  GlobalOptions forgetting = g;
  forgetting.history.reset();  // forgetting keeps no history: not a reason to refuse the app
  if (!g.config && throughApp(forgetting)) {
    appForget();
    return kOk;
  }
#endif
  // Only the preferences are touched: no radio is needed to forget.
  IniPreferences prefs(preferencesFile(g));
  if (!prefs.lastError().empty()) throw CliError(kDeviceFailed, prefs.lastError());
  if (!prefs.value(prefkeys::savedPeripheralID)) throw CliError(kNoDevice, "no saved device");
  prefs.remove(prefkeys::savedPeripheralID);
  if (!prefs.lastError().empty()) throw CliError(kDeviceFailed, prefs.lastError());
  return kOk;
}

}  // namespace corvanectl
