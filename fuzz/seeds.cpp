// Writes a seed corpus per fuzz target into <dir>/<target>/ from the catalogue's frames and
// the simulated device's answers to them.
#include <filesystem>
#include <fstream>

#include "Capture.h"
#include "Catalogue.h"
#include "SimDevice.h"

using namespace corvane;
namespace fs = std::filesystem;

namespace {
// The caller's n goes up with every file, across all targets, so no two seeds of a run share a
// name.
void put(const fs::path& dir, int& n, const Bytes& b) {
  fs::create_directories(dir);
  std::ofstream(dir / ("seed" + std::to_string(n++)), std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  sim::SimDevice device("IQOS ILUMA i PRIME");
  int n = 0;
  for (std::size_t i = 0; i < requests::all().size(); ++i) {
    const auto& r = requests::all()[i];
    const auto answers = device.handleFrame(r.bytes);
    const std::string hex = hexString(r.bytes);
    put(root / "fuzz_text", n, Bytes(hex.begin(), hex.end()));
    // The leading bytes must follow the order in which the target takes them: three for its
    // set-up, then the frame's length, which it reduces modulo 24.
    put(root / "fuzz_sim_frames", n, cat({{5, 0, 0, std::uint8_t(r.bytes.size())}, r.bytes}));
    for (const auto& a : answers) {
      put(root / "fuzz_decoders", n, cat({{5}, a}));
      // Three zeros select the first link, the command characteristic and no error.
      put(root / "fuzz_characteristic_value", n, cat({{0, 0, 0}, a}));
      // The target reads i as the request to ask, 15 as a wait of 60 ms (15 * 4) and then the
      // length, so the answer arrives while its own request is waiting.
      put(root / "fuzz_notification_stream", n, cat({{std::uint8_t(i), 15, std::uint8_t(a.size())}, a}));
    }
  }
  // Here 1, 1, 0 means the second link, the battery characteristic and no error.
  put(root / "fuzz_characteristic_value", n, cat({{1, 1, 0}, device.batteryFrame()}));
  // A capture of the catalogue's requests and their answers, whole and cut.
  capture::Session session;
  session.deviceName = device.name();
  const Characteristic command{gatt::commandCharacteristic(), props::write | props::notify, gatt::coreService()};
  const Characteristic battery{gatt::batteryCharacteristic(), props::read | props::notify, gatt::coreService()};
  using K = AirRecord::Kind;
  session.records.push_back({{}, K::subscribed, command, {}, false});
  session.records.push_back({{}, K::readResponse, battery, device.batteryFrame(), false});
  // Each request is followed by its write response and then its answers, so the records keep the
  // order of a real exchange.
  for (const auto& r : requests::all()) {
    session.records.push_back({{}, K::writeRequest, command, r.bytes, false});
    session.records.push_back({{}, K::writeResponse, command, {}, false});
    for (const auto& a : device.handleFrame(r.bytes))
      session.records.push_back({{}, K::notification, command, a, false});
  }
  const Bytes file = capture::write(session);
  put(root / "fuzz_capture_reader", n, file);
  // Cutting at half the size gives the reader a file that stops early.
  put(root / "fuzz_capture_reader", n, Bytes(file.begin(), file.begin() + long(file.size() / 2)));
  // These go in without a header, because fuzz_text takes the whole input as text. The dotless and
  // full-width letters take several bytes each in UTF-8, so they reach the multi-byte paths of
  // decoding and upper-casing.
  for (const char* name : {"IQOS ILUMA i PRIME", "ıqos ılUMA ı one", "ＩＬＵＭＡ"})
    put(root / "fuzz_text", n, Bytes(name, name + std::char_traits<char>::length(name)));
  return 0;
}
