// Reading a capture: ACL reassembled into ATT per connection, the discovery's handles mapped
// to UUIDs, and the device's conversation picked out of whatever else the radio carried.
#include <algorithm>
#include <map>

#include "Btsnoop.h"
#include "Capture.h"
#include "CaptureAtt.h"
#include "Catalogue.h"

namespace corvane::capture {

namespace {

struct Operation {
  bool received = false;
  std::uint8_t opcode = 0;
  std::uint16_t handle = 0;  // the attribute; for a read's response, the one read
  Bytes value;
};

struct Declared {
  std::uint16_t value = 0;
  std::uint8_t properties = 0;
  BleUuid uuid;
};
struct ServiceRange {
  std::uint16_t start = 0, end = 0;
  BleUuid uuid;
};

// What one LE connection carried.
struct Connection {
  std::uint64_t peer = 0;
  bool peerKnown = false;
  std::vector<ServiceRange> services;
  std::vector<Declared> characteristics;
  std::vector<Operation> operations;
  std::optional<std::uint16_t> readPending;
  std::optional<std::uint16_t> typeAsked;  // of the last Read By Type request

  const Declared* byUuid(const BleUuid& u) const {
    for (const auto& c : characteristics)
      if (c.uuid == u) return &c;
    return nullptr;
  }
  const Declared* byHandle(std::uint16_t h) const {
    for (const auto& c : characteristics)
      if (c.value == h) return &c;
    return nullptr;
  }
};

std::uint64_t address(const std::uint8_t* p) {
  std::uint64_t a = 0;
  for (int i = 5; i >= 0; --i) a = (a << 8) | p[i];
  return a;
}

class Parser {
 public:
  std::map<std::uint16_t, Connection> connections;
  std::map<std::uint64_t, std::string> names;

  void packet(const btsnoop::Packet& p) {
    if (p.type == btsnoop::PacketType::event) return event(p.data);
    if (p.type == btsnoop::PacketType::acl) acl(p.received, p.data);
  }

 private:
  struct Partial {
    Bytes data;
    std::size_t expected = 0;
  };
  std::map<std::uint32_t, Partial> partial_;  // by connection and direction

  void event(const Bytes& e) {
    if (e.size() < 3 || e[0] != att::kLeMetaEvent || std::size_t(e[1]) + 2 != e.size()) return;
    const std::uint8_t sub = e[2];
    if ((sub == att::kLeConnectionComplete || sub == att::kLeEnhancedConnectionComplete) && e.size() >= 14) {
      if (e[3] != 0) return;  // a failed connection
      auto& c = connections[std::uint16_t(u16le(e, 4) & 0x0FFF)];
      c = Connection{};  // a handle used again is a new connection
      c.peer = address(&e[8]), c.peerKnown = true;
    } else if (sub == att::kLeAdvertisingReport && e.size() >= 4) {
      advertisingReports(e);
    }
  }

  void advertisingReports(const Bytes& e) {
    std::size_t at = 4;
    for (int i = 0; i < e[3]; ++i) {
      if (at + 9 > e.size()) return;
      const std::uint64_t peer = address(&e[at + 2]);
      const std::size_t length = e[at + 8];
      const std::size_t data = at + 9;
      if (data + length + 1 > e.size()) return;
      for (std::size_t ad = data; ad < data + length && e[ad] != 0;) {
        const std::size_t adLength = e[ad];
        if (ad + 1 + adLength > data + length) break;
        if ((e[ad + 1] == 0x09 || (e[ad + 1] == 0x08 && !names.count(peer))) && adLength > 1)
          names[peer] = std::string(e.begin() + long(ad + 2), e.begin() + long(ad + 1 + adLength));
        ad += 1 + adLength;
      }
      at = data + length + 1;
    }
  }

  // L2CAP frames are put back together from their ACL fragments before ATT is looked at.
  void acl(bool received, const Bytes& a) {
    if (a.size() < 4 || std::size_t(u16le(a, 2)) + 4 != a.size()) return;
    const auto connection = std::uint16_t(u16le(a, 0) & 0x0FFF);
    const bool continuing = ((u16le(a, 0) >> 12) & 3) == 1;
    auto& part = partial_[std::uint32_t(connection) << 1 | (received ? 1u : 0u)];
    if (!continuing) {
      if (a.size() < 8) return;
      part = Partial{Bytes(a.begin() + 4, a.end()), std::size_t(u16le(a, 4)) + 4};
    } else {
      if (part.data.empty()) return;  // a fragment whose start was not captured
      part.data.insert(part.data.end(), a.begin() + 4, a.end());
    }
    if (part.data.size() < part.expected) return;
    const Bytes frame = std::move(part.data);
    const std::size_t expected = part.expected;
    part = Partial{};
    if (frame.size() != expected || frame.size() < 5 || u16le(frame, 2) != att::kChannel) return;
    attPdu(connections[connection], received, Bytes(frame.begin() + 4, frame.end()));
  }

  void attPdu(Connection& c, bool received, const Bytes& pdu) {
    const std::uint8_t op = pdu[0];
    const auto handleAndValue = [&] {
      if (pdu.size() >= 3) c.operations.push_back({received, op, std::uint16_t(u16le(pdu, 1)), Bytes(pdu.begin() + 3, pdu.end())});
    };
    switch (op) {
      case att::kWriteRequest:
      case att::kWriteCommand:
        if (!received) handleAndValue();
        break;
      case att::kHandleValueNotification:
      case att::kHandleValueIndication:
        if (received) handleAndValue();
        break;
      case att::kReadRequest:
        if (!received && pdu.size() >= 3) c.readPending = std::uint16_t(u16le(pdu, 1));
        break;
      case att::kReadResponse:
        if (received && c.readPending)
          c.operations.push_back({true, op, *std::exchange(c.readPending, std::nullopt), Bytes(pdu.begin() + 1, pdu.end())});
        break;
      case att::kErrorResponse:
        if (received && pdu.size() >= 2 && pdu[1] == att::kReadRequest) c.readPending.reset();
        break;
      case att::kReadByTypeRequest:
        if (!received && pdu.size() == 7) c.typeAsked = std::uint16_t(u16le(pdu, 5));
        break;
      case att::kReadByTypeResponse:
        if (received && c.typeAsked == att::kCharacteristic) declarations(c, pdu);
        break;
      case att::kReadByGroupTypeResponse:
        if (received) services(c, pdu);
        break;
      default: break;
    }
  }

  static void declarations(Connection& c, const Bytes& pdu) {
    if (pdu.size() < 2 || (pdu[1] != 7 && pdu[1] != 21)) return;
    const std::size_t length = pdu[1];
    for (std::size_t at = 2; at + length <= pdu.size(); at += length) {
      auto uuid = att::uuidFrom(&pdu[at + 5], length - 5);
      if (!uuid) continue;
      Declared d{std::uint16_t(u16le(pdu, at + 3)), pdu[at + 2], *uuid};
      std::erase_if(c.characteristics, [&](const Declared& o) { return o.value == d.value; });
      c.characteristics.push_back(d);
    }
  }

  static void services(Connection& c, const Bytes& pdu) {
    if (pdu.size() < 2 || (pdu[1] != 6 && pdu[1] != 20)) return;
    const std::size_t length = pdu[1];
    for (std::size_t at = 2; at + length <= pdu.size(); at += length) {
      auto uuid = att::uuidFrom(&pdu[at + 4], length - 4);
      if (!uuid) continue;
      ServiceRange s{std::uint16_t(u16le(pdu, at)), std::uint16_t(u16le(pdu, at + 2)), *uuid};
      std::erase_if(c.services, [&](const ServiceRange& o) { return o.start == s.start; });
      c.services.push_back(s);
    }
  }
};

// Whether a frame is one the catalogue writes: how a conversation is known without discovery.
bool catalogued(const Bytes& frame) {
  static const std::vector<Bytes> known = [] {
    std::vector<Bytes> all;
    for (const auto& r : requests::all()) all.push_back(r.bytes);
    for (const auto* list : {&frames::lockFrames(), &frames::unlockFrames()}) all.insert(all.end(), list->begin(), list->end());
    all.push_back(frames::vibrateStartFrame());
    all.push_back(frames::vibrateStopFrame());
    return all;
  }();
  return std::find(known.begin(), known.end(), frame) != known.end();
}

struct Choice {
  std::uint16_t connection = 0;
  std::uint16_t command = 0;
  int weight = 0;
};

// The connection and handle of the device's command characteristic: named by a discovery, or
// the handle with the most catalogued frames written to it.
std::optional<Choice> choose(const Parser& p) {
  std::optional<Choice> best;
  const auto consider = [&](Choice c) {
    if (c.weight > 0 && (!best || c.weight > best->weight)) best = c;
  };
  for (const auto& entry : p.connections) {
    const std::uint16_t handle = entry.first;
    const Connection& c = entry.second;
    const auto writes = [&](std::uint16_t h) {
      return int(std::count_if(c.operations.begin(), c.operations.end(),
                               [&](const Operation& o) { return !o.received && o.handle == h; }));
    };
    // A named command characteristic outweighs any guess, if anything was written to it.
    if (const Declared* d = c.byUuid(gatt::commandCharacteristic())) {
      if (const int n = writes(d->value); n > 0) consider({handle, d->value, 1000000 + n});
      continue;
    }
    std::map<std::uint16_t, int> counts;
    for (const auto& o : c.operations)
      if (!o.received && catalogued(o.value)) ++counts[o.handle];
    for (const auto& [h, n] : counts) consider({handle, h, n});
  }
  return best;
}

}  // namespace

Result<Recording> read(const Bytes& file) {
  auto packets = btsnoop::read(file);
  if (!packets) return packets.error();
  Parser parser;
  for (const auto& p : packets.value()) parser.packet(p);
  const auto choice = choose(parser);
  if (!choice) return Error::platform("no conversation with an ILUMA device in it");
  const Connection& c = parser.connections.at(choice->connection);

  Recording out;
  if (c.peerKnown)
    if (auto n = parser.names.find(c.peer); n != parser.names.end()) out.name = n->second;
  for (const auto& s : c.services) {
    Service service{s.uuid, {}};
    for (const auto& d : c.characteristics)
      if (d.value >= s.start && d.value <= s.end) service.characteristics.push_back({d.uuid, d.properties, s.uuid});
    out.services.push_back(std::move(service));
  }
  // The battery: named by the discovery, or else the handle the device notified most besides the command's.
  std::optional<std::uint16_t> battery;
  if (const Declared* d = c.byUuid(gatt::batteryCharacteristic())) {
    battery = d->value;
  } else if (c.characteristics.empty()) {
    std::map<std::uint16_t, int> told;
    for (const auto& o : c.operations)
      if (o.received && o.opcode != att::kReadResponse && o.handle != choice->command) ++told[o.handle];
    for (const auto& [h, n] : told)
      if (!battery || n > told[*battery]) battery = h;
  }
  for (const auto& o : c.operations) {
    if (!o.received && o.handle == choice->command) {
      out.exchanges.push_back({o.value, {}});
    } else if (o.received && o.handle == choice->command && o.opcode != att::kReadResponse) {
      if (!out.exchanges.empty()) out.exchanges.back().answers.push_back(o.value);
    } else if (o.received && battery && o.handle == *battery) {
      out.battery = o.value;
    }
    if (o.received && o.opcode == att::kReadResponse)
      if (const Declared* d = c.byHandle(o.handle)) {
        std::erase_if(out.reads, [&](const auto& r) { return r.first == d->uuid; });
        out.reads.emplace_back(d->uuid, o.value);
      }
  }
  return out;
}

}  // namespace corvane::capture
