#pragma once
// The running app's link, over the session bus. BlueZ shares one connection among its clients and
// any client's Disconnect drops it for all, so while the app runs it owns the device: the tool asks
// it instead of connecting (status, set, log, vibrate, send, watch), and refuses what the app does not
// offer (set vibration) rather than take the device from it; `watch` streams the app's signals. `--simulate` runs never go through the app.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvanectl {

// Whether the app runs in this session (and owns the real device).
bool appRunning();
// `status` from the app: what the tool would print. Throws CliError.
std::string appStatus(bool json);
// `set <word> <value>` through the app: the property's name and its value as JSON. Throws CliError.
std::pair<std::string, std::string> appSet(const std::string& word, const std::string& value);
// `log`: the app's event log, as the export writes it.
std::string appLog();
// `vibrate --seconds N` by the app's link; returns once the vibration has stopped.
void appVibrate(int seconds);
// `send <hex>`: the answers to the frame, one a line.
std::string appSend(const std::string& hex);

// `watch` from the app: every property as (name, JSON value) first, then each change and each log
// line (milliseconds since 1970, "TX"/"RX"/"--"/"!!", text) as it comes, until `stop` holds.
struct AppWatchHandlers {
  std::function<void(const std::vector<std::pair<std::string, std::string>>& properties)> snapshot;
  std::function<void(const std::string& name, const std::string& json)> property;
  std::function<void(long long ms, const std::string& symbol, const std::string& text)> log;
  std::function<bool()> stop;
};
void appWatch(const AppWatchHandlers& handlers);

}  // namespace corvanectl
