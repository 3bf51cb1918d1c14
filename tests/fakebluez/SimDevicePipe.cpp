// corvane-simdevice: the simulated device behind a pipe, one request per line, so that the
// fake BlueZ serves exactly the device the simulator is instead of a second copy of it.
//
//   profile          → one JSON line: name, services, characteristics and their flags
//   read <uuid>      → the characteristic's value in hex ("" when it has none)
//   write <hex>      → the answers to a frame written to the command characteristic, in hex,
//                      separated by spaces ("" when there is none)
//   tick             → one step of charging, then the battery value in hex
//   drain            → the charger loses one percent, then the battery value in hex
//   vibrating        → "yes" while the device vibrates, else "no"
//   use-stick        → one stick used on the device; answers "ok"
// Anything else answers "error <reason>". The device's name comes from --name.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "Bytes.h"
#include "SimCentral.h"
#include "SimDevice.h"

using namespace corvane;

namespace {

std::string hexOf(const Bytes& b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (auto v : b) {
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
  return out;
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (c < 0x20) {
      static constexpr char kDigits[] = "0123456789abcdef";
      out += "\\u00";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
      continue;
    }
    out += char(c);
  }
  return out + "\"";
}

// BlueZ's names for the property bits.
std::string flagsOf(std::uint8_t p) {
  std::string out;
  auto add = [&](std::uint8_t bit, const char* name) {
    if (!(p & bit)) return;
    if (!out.empty()) out += ',';
    out += jsonString(name);
  };
  add(props::read, "read");
  add(props::writeWithoutResponse, "write-without-response");
  add(props::write, "write");
  add(props::notify, "notify");
  add(props::indicate, "indicate");
  return "[" + out + "]";
}

std::string profileJson(const sim::SimDevice& device, const sim::SimOptions& options) {
  std::ostringstream out;
  out << "{\"name\":" << jsonString(device.name()) << ",\"services\":[";
  bool firstService = true;
  for (const auto& s : sim::deviceProfile(options)) {
    out << (firstService ? "" : ",") << "{\"uuid\":" << jsonString(s.uuid.uuid.text()) << ",\"characteristics\":[";
    firstService = false;
    bool firstChar = true;
    for (const auto& c : s.characteristics) {
      out << (firstChar ? "" : ",") << "{\"uuid\":" << jsonString(c.uuid.uuid.text())
          << ",\"flags\":" << flagsOf(c.properties) << "}";
      firstChar = false;
    }
    out << "]}";
  }
  out << "]}";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  sim::SimOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--name" && i + 1 < argc) {
      options.name = argv[++i];
    } else if (a == "--seed" && i + 1 < argc) {
      options.seed = std::stoull(argv[++i]);
    } else {
      std::cerr << "usage: corvane-simdevice [--name <advertised name>] [--seed N]\n";
      return 2;
    }
  }
  sim::SimDevice device(options.name, options.seed);

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string verb, arg;
    words >> verb >> arg;
    if (verb == "profile") {
      std::cout << profileJson(device, options) << '\n';
    } else if (verb == "read") {
      auto uuid = BleUuid::parse(arg);
      std::cout << (uuid ? hexOf(sim::readableValue(device, *uuid)) : "error bad uuid") << '\n';
    } else if (verb == "write") {
      auto frame = parseHex(arg);
      if (!frame) {
        std::cout << "error bad hex\n";
      } else {
        std::string answers;
        for (const auto& a : device.handleFrame(*frame)) answers += (answers.empty() ? "" : " ") + hexOf(a);
        std::cout << answers << '\n';
      }
    } else if (verb == "tick") {
      device.chargeTick();
      std::cout << hexOf(device.batteryFrame()) << '\n';
    } else if (verb == "vibrating") {
      std::cout << (device.state.vibrating ? "yes" : "no") << '\n';
    } else if (verb == "drain") {
      device.state.chargerLevel = std::max(0, device.state.chargerLevel - 1);
      std::cout << hexOf(device.batteryFrame()) << '\n';
    } else if (verb == "use-stick") {
      device.useStick();
      std::cout << "ok\n";
    } else {
      std::cout << "error unknown request\n";
    }
    std::cout.flush();
  }
  return 0;
}
