#pragma once
// The running app's link, over the session bus (interface org.corvane.corvane.App1, described in
// Corvane/app/dbus/). BlueZ shares one connection among its clients and any client's Disconnect
// drops it for all, so while the app runs it owns the device: the tool asks it instead of
// connecting. Whatever comes back is outside input: checked, and escaped where it is printed.
// `--simulate` runs never go through the app, and without a session bus the tool never starts
// one: it then works on its own link.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Commands.h"

namespace corvanectl {

// Whether the app runs in this session (and owns the real device).
bool appRunning();
// What the app cannot do for this run (another device, another preferences file): exit 2.
void refuseWhatTheAppCannotDo(const GlobalOptions& g);
// `status` from the app: what the tool would print. Throws CliError.
std::string appStatus(bool json);
// `set <word> <value>` through the app: the property's name and its value as JSON.
std::pair<std::string, std::string> appSet(const std::string& word, const std::string& value);
// `log`: the app's event log, as the export writes it (not yet escaped for a terminal).
std::string appLog();
// `vibrate --seconds N` by the app's link; returns once the vibration has stopped.
void appVibrate(int seconds);
// `send <hex>`: the answers to the frame, each as canonical frame text.
std::vector<std::string> appSend(const std::string& hex);
// `forget` in the app, which also stops reconnecting.
void appForget();
// `capture`: what the app's link sends and receives from now until a stop signal or the end of
// `seconds`, as a BTSnoop file handed to `append` in parts, in order, every `every` and at the
// end (the first part that is not empty begins the file). When the app quits first, or could not
// keep what came while it was not fetched, CliError (exit 1) once what came before is appended.
void appCapture(std::optional<long long> seconds, std::chrono::milliseconds every,
                const std::function<void(const std::vector<std::uint8_t>& part)>& append);

// `watch` from the app: every property as (name, JSON value) first, then each change and each log
// line (milliseconds since 1970, "TX"/"RX"/"--"/"!!", text) as it comes, until a stop signal.
// When the app quits, the watch ends with CliError (exit 1).
struct AppWatchHandlers {
  std::function<void(const std::vector<std::pair<std::string, std::string>>& properties)> snapshot;
  std::function<void(const std::string& name, const std::string& json)> property;
  std::function<void(long long ms, const std::string& symbol, const std::string& text)> log;
};
void appWatch(const AppWatchHandlers& handlers);

}  // namespace corvanectl
