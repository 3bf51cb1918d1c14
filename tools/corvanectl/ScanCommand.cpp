// `scan`: the devices heard, for as long as asked; never connects or disconnects anything.
#include <algorithm>
#include <iostream>

#include "DeviceAddress.h"
#include "Json.h"
#include "Session.h"
#include "StopSignals.h"
#include "TerminalText.h"

namespace corvanectl {

using namespace corvane;

int scanCommand(const GlobalOptions& g, const Args& a) {
  if (!a.positional.empty()) throw usageError("scan takes options only");
  const auto seconds = a.value("--seconds") ? integerOption("--seconds", *a.value("--seconds"), 1, 86400) : 20;
  stopQuietly();  // meant to be stopped by a signal: that ends it with 0
  Session s(g);
  s.awaitRadio();
  s.cancelReconnection();
  s.link().setShowAllDevices(a.has("--all"));
  // The link ends each scan after 20 s; a longer scan starts it again and keeps what it saw.
  std::vector<FoundDevice> seen;
  auto collect = [&] {
    for (const auto& d : s.link().found()) {
      auto it = std::find_if(seen.begin(), seen.end(), [&](const FoundDevice& f) { return f.id == d.id; });
      if (it == seen.end())
        seen.push_back(d);
      else
        *it = d;
    }
  };
  const Duration end = s.now() + std::chrono::seconds(seconds);
  while (!s.interrupted() && s.now() < end) {
    // With the radio off there is nothing to scan with: wait for it (no busy loop).
    if (s.radioGone()) {
      s.runUntil([&] { return !s.radioGone(); }, end - s.now());
      continue;
    }
    s.link().startScan();
    s.runUntil([&] { return s.link().state() != ConnState::scanning; }, end - s.now());
    collect();
  }
  s.link().stopScan();
  collect();
  if (a.has("--json")) {
    std::string out = "[";
    for (const auto& d : seen) {
      if (out.size() > 1) out += ',';
      const auto address = addressInIdentifier(d.id);
      out += "{\"id\":" + json::string(d.id.text()) + ",\"name\":" + json::string(d.name) +
             ",\"rssi\":" + std::to_string(d.rssi) +
             (address ? ",\"address\":" + json::string(addressText(*address)) : std::string()) + "}";
    }
    std::cout << out << "]\n";
  } else {
    // The address, where the identifier carries one (Linux), after the contract's three columns.
    for (const auto& d : seen) {
      std::cout << d.id.text() << "  " << terminalSafe(d.name) << "  " << d.rssi << " dBm";
      if (auto address = addressInIdentifier(d.id)) std::cout << "  " << addressText(*address);
      std::cout << '\n';
    }
  }
  if (seen.empty()) throw CliError(kNoDevice, "no device found");
  return kOk;
}

}  // namespace corvanectl
