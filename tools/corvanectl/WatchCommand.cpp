// `watch`: the whole state, then every change and log line as it comes, from the tool's own
// link or from the running app's, until interrupted.
#include <chrono>
#include <iostream>

#ifdef CORVANECTL_APP_LINK
#include "AppLink.h"
#endif
#include "Companion.h"
#include "Json.h"
#include "Session.h"
#include "StatusFormat.h"
#include "StopSignals.h"
#include "TerminalText.h"

namespace corvanectl {

using namespace corvane;

namespace {

std::string stamp(WallTime t, bool iso) { return localClock(t, iso); }

}  // namespace

int watchCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty()) throw usageError("watch takes options only");
  if (g.virtualTime) throw usageError("watch runs in real time: leave out --virtual-time");
  const bool asJson = a.has("--json");
  stopQuietly();  // meant to be stopped by a signal: that ends it with 0

  // One printer for each kind of line, whether the link is the tool's own or the app's.
  const auto now = [] { return std::chrono::time_point_cast<WallTime::duration>(std::chrono::system_clock::now()); };
  const auto printStatus = [&](const std::vector<std::pair<std::string, std::string>>& properties) {
    if (asJson) {
      std::string status = "{";
      for (const auto& [name, value] : properties)
        status += (status.size() > 1 ? "," : "") + json::string(name) + ":" + value;
      std::cout << "{\"time\":" << json::string(stamp(now(), true)) << ",\"status\":" << status << "}}" << std::endl;
    } else {
      for (const auto& [name, value] : properties)
        std::cout << stamp(now(), false) << ' ' << name << ' ' << value << '\n';
      std::cout << std::flush;
    }
  };
  const auto printProperty = [&](std::string_view name, const std::string& value) {
    if (asJson)
      std::cout << "{\"time\":" << json::string(stamp(now(), true)) << ",\"property\":" << json::string(name)
                << ",\"value\":" << value << "}" << std::endl;
    else
      std::cout << stamp(now(), false) << ' ' << name << ' ' << value << std::endl;
  };
  const auto printLog = [&](WallTime at, std::string_view symbolText, const std::string& text) {
    if (asJson) {
      const char* kind = symbolText == "TX" ? "tx" : symbolText == "RX" ? "rx" : symbolText == "--" ? "info" : "error";
      std::cout << "{\"time\":" << json::string(stamp(at, true)) << ",\"log\":" << json::string(kind)
                << ",\"text\":" << json::string(text) << "}" << std::endl;
    } else {
      std::cout << stamp(at, false) << ' ' << symbolText << ' ' << terminalSafe(text) << std::endl;
    }
  };

#ifdef CORVANECTL_APP_LINK
  if (throughApp(g)) {
    AppWatchHandlers h;
    h.snapshot = printStatus;
    h.property = [&](const std::string& name, const std::string& value) { printProperty(name, value); };
    h.log = [&](long long ms, const std::string& symbolText, const std::string& text) {
      printLog(WallTime{std::chrono::duration_cast<WallTime::duration>(std::chrono::milliseconds(ms))}, symbolText,
               text);
    };
    catchStopSignals();
    appWatch(h);
    return kOk;
  }
#endif
  Session s(g);
  // Like the app while it runs: the last stick is recorded where the app shows it.
  Companion companion(
      s.link(), s.preferences(),
      [] { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }, {});
  s.connectAndRefresh(g);
  auto& link = s.link();

  std::vector<std::pair<std::string, std::string>> properties;
  for (int i = 0; i < kPropertyCount; ++i)
    if (Property(i) != Property::log && Property(i) != Property::found)
      properties.emplace_back(propertyName(Property(i)), propertyJson(link, Property(i)));
  printStatus(properties);
  Subscription watching = link.observe([&](Property p) {
    if (p == Property::found) return;
    if (p != Property::log) return printProperty(propertyName(p), propertyJson(link, p));
    // Only lines appended are new (a trim or a clear takes lines away).
    const LogChange& change = link.logChange();
    if (change.kind != LogChange::Kind::appended) return;
    const auto& log = link.log();
    for (std::size_t i = log.size() - std::min(change.lines, log.size()); i < log.size(); ++i)
      printLog(log[i].date, symbol(log[i].kind), log[i].text);
  });
  // Until interrupted; the link reconnects by itself, so a lost link only shows in the stream.
  while (!s.interrupted()) s.runUntil([] { return false; }, std::chrono::hours(1));
  watching.reset();  // the printers above go before the link does
  return kOk;
}

}  // namespace corvanectl
