// Reading a capture: ACL reassembled into ATT per connection, the discovery's handles mapped
// to UUIDs, and the device's conversation picked out of whatever else the radio carried.
// Captures from phones run for hours: connections end, their handles are used again, other
// devices talk in between; nothing here grows faster than the file.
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
  std::uint16_t handle = 0;  // the attribute; for a read's response (or a blob of it), the one read
  Bytes value;
};

struct Declared {
  std::uint8_t properties = 0;
  BleUuid uuid;
};
struct ServiceRange {
  std::uint16_t end = 0;
  BleUuid uuid;
};

// What one LE connection carried.
struct Connection {
  std::uint64_t peer = 0;
  bool peerKnown = false;
  std::map<std::uint16_t, ServiceRange> services;     // by start handle
  std::map<std::uint16_t, Declared> characteristics;  // by value handle
  std::vector<Operation> operations;
  std::optional<std::uint16_t> readPending;
  bool typeIsCharacteristic = false;  // what the last Read By Type request asked for

  std::optional<std::uint16_t> handleOf(const BleUuid& u) const {
    for (const auto& [handle, c] : characteristics)
      if (c.uuid == u) return handle;
    return std::nullopt;
  }
  bool empty() const { return operations.empty() && characteristics.empty(); }
};

std::uint64_t address(const std::uint8_t* p) {
  std::uint64_t a = 0;
  for (int i = 5; i >= 0; --i) a = (a << 8) | p[i];
  return a;
}

constexpr std::uint8_t kDisconnectionComplete = 0x05;
constexpr std::uint8_t kLeExtendedAdvertisingReport = 0x0D;
constexpr std::uint8_t kLeEnhancedConnectionCompleteV2 = 0x29;
constexpr std::uint8_t kReadBlobRequest = 0x0C;
constexpr std::uint8_t kReadBlobResponse = 0x0D;

class Parser {
 public:
  std::vector<Connection> connections;  // every one, in the order they began
  std::map<std::uint64_t, std::string> names;

  void packet(const btsnoop::Packet& p) {
    if (p.type == btsnoop::PacketType::event) return event(p.controller, p.data);
    if (p.type == btsnoop::PacketType::acl) acl(p.controller, p.received, p.data);
  }

 private:
  struct Partial {
    Bytes data;
    std::size_t expected = 0;
  };
  std::map<std::uint64_t, Partial> partial_;      // by controller, handle and direction
  std::map<std::uint32_t, std::size_t> current_;  // by controller and handle: the connection now on it

  static std::uint32_t key(std::uint16_t controller, std::uint16_t handle) {
    return std::uint32_t(controller) << 16 | handle;
  }
  // The connection on a handle; traffic on a handle no connection event opened starts one.
  Connection& on(std::uint16_t controller, std::uint16_t handle) {
    auto [it, added] = current_.try_emplace(key(controller, handle), connections.size());
    if (added) connections.emplace_back();
    return connections[it->second];
  }

  void event(std::uint16_t controller, const Bytes& e) {
    if (e.size() < 2 || std::size_t(e[1]) + 2 != e.size()) return;
    if (e[0] == kDisconnectionComplete && e.size() >= 6 && e[2] == 0) {
      current_.erase(key(controller, std::uint16_t(u16le(e, 3) & 0x0FFF)));  // the handle is free again
      return;
    }
    if (e[0] != att::kLeMetaEvent || e.size() < 3) return;
    const std::uint8_t sub = e[2];
    if ((sub == att::kLeConnectionComplete || sub == att::kLeEnhancedConnectionComplete ||
         sub == kLeEnhancedConnectionCompleteV2) &&
        e.size() >= 14) {
      if (e[3] != 0) return;  // a failed connection
      const auto handle = std::uint16_t(u16le(e, 4) & 0x0FFF);
      // A handle used again is a new connection; the one before keeps what it carried.
      current_[key(controller, handle)] = connections.size();
      auto& c = connections.emplace_back();
      c.peer = address(&e[8]), c.peerKnown = true;
    } else if (sub == att::kLeAdvertisingReport && e.size() >= 4) {
      reports(e, 4, e[3], 2, 8);
    } else if (sub == kLeExtendedAdvertisingReport && e.size() >= 4) {
      reports(e, 4, e[3], 3, 23);
    }
  }

  // Advertising reports, legacy or extended: each an address at `addressAt` and its data's
  // length at `lengthAt` from the report's start, the data right after it (and the legacy
  // report's signal strength after that).
  void reports(const Bytes& e, std::size_t at, int count, std::size_t addressAt, std::size_t lengthAt) {
    const std::size_t tail = lengthAt == 8 ? 1 : 0;
    for (int i = 0; i < count; ++i) {
      if (at + lengthAt + 1 > e.size()) return;
      const std::uint64_t peer = address(&e[at + addressAt]);
      const std::size_t length = e[at + lengthAt];
      const std::size_t data = at + lengthAt + 1;
      if (data + length + tail > e.size()) return;
      for (std::size_t ad = data; ad < data + length && e[ad] != 0;) {
        const std::size_t adLength = e[ad];
        if (ad + 1 + adLength > data + length) break;
        if ((e[ad + 1] == 0x09 || (e[ad + 1] == 0x08 && !names.count(peer))) && adLength > 1)
          names[peer] = std::string(e.begin() + long(ad + 2), e.begin() + long(ad + 1 + adLength));
        ad += 1 + adLength;
      }
      at = data + length + tail;
    }
  }

  // L2CAP frames are put back together from their ACL fragments before ATT is looked at.
  void acl(std::uint16_t controller, bool received, const Bytes& a) {
    if (a.size() < 4 || std::size_t(u16le(a, 2)) + 4 != a.size()) return;
    const auto handle = std::uint16_t(u16le(a, 0) & 0x0FFF);
    const bool continuing = ((u16le(a, 0) >> 12) & 3) == 1;
    auto& part = partial_[std::uint64_t(key(controller, handle)) << 1 | (received ? 1u : 0u)];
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
    attPdu(on(controller, handle), received, Bytes(frame.begin() + 4, frame.end()));
  }

  static void attPdu(Connection& c, bool received, const Bytes& pdu) {
    const std::uint8_t op = pdu[0];
    const auto handleAndValue = [&] {
      if (pdu.size() >= 3)
        c.operations.push_back({received, op, std::uint16_t(u16le(pdu, 1)), Bytes(pdu.begin() + 3, pdu.end())});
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
      case kReadBlobRequest:
        if (!received && pdu.size() >= 3) c.readPending = std::uint16_t(u16le(pdu, 1));
        break;
      case att::kReadResponse:
      case kReadBlobResponse:
        if (received && c.readPending)
          c.operations.push_back(
              {true, op, *std::exchange(c.readPending, std::nullopt), Bytes(pdu.begin() + 1, pdu.end())});
        break;
      case att::kErrorResponse:
        if (received && pdu.size() >= 2 && (pdu[1] == att::kReadRequest || pdu[1] == kReadBlobRequest))
          c.readPending.reset();
        break;
      case att::kReadByTypeRequest:
        if (!received) c.typeIsCharacteristic = pdu.size() == 7 && u16le(pdu, 5) == att::kCharacteristic;
        break;
      case att::kReadByTypeResponse:
        if (received && c.typeIsCharacteristic) declarations(c, pdu);
        break;
      case att::kReadByGroupTypeResponse:
        if (received) services(c, pdu);
        break;
      default:
        break;
    }
  }

  static void declarations(Connection& c, const Bytes& pdu) {
    if (pdu.size() < 2 || (pdu[1] != 7 && pdu[1] != 21)) return;
    const std::size_t length = pdu[1];
    for (std::size_t at = 2; at + length <= pdu.size(); at += length)
      if (auto uuid = att::uuidFrom(&pdu[at + 5], length - 5))
        c.characteristics[std::uint16_t(u16le(pdu, at + 3))] = {pdu[at + 2], *uuid};
  }

  static void services(Connection& c, const Bytes& pdu) {
    if (pdu.size() < 2 || (pdu[1] != 6 && pdu[1] != 20)) return;
    const std::size_t length = pdu[1];
    for (std::size_t at = 2; at + length <= pdu.size(); at += length)
      if (auto uuid = att::uuidFrom(&pdu[at + 4], length - 4))
        c.services[std::uint16_t(u16le(pdu, at))] = {std::uint16_t(u16le(pdu, at + 2)), *uuid};
  }
};

// Whether a frame is one the catalogue writes: how a conversation is known without discovery.
bool catalogued(const Bytes& frame) {
  static const std::vector<Bytes> known = [] {
    std::vector<Bytes> all;
    for (const auto& r : requests::all()) all.push_back(r.bytes);
    for (const auto* list : {&frames::lockFrames(), &frames::unlockFrames()})
      all.insert(all.end(), list->begin(), list->end());
    all.push_back(frames::vibrateStartFrame());
    all.push_back(frames::vibrateStopFrame());
    return all;
  }();
  return std::find(known.begin(), known.end(), frame) != known.end();
}

struct Choice {
  std::size_t connection = 0;
  std::uint16_t command = 0;
  long weight = 0;
};

// The connection and handle of the device's command characteristic: named by a discovery, or
// the handle with the most catalogued frames written to it.
std::optional<Choice> choose(const Parser& p) {
  std::optional<Choice> best;
  const auto consider = [&](Choice c) {
    if (c.weight > 0 && (!best || c.weight > best->weight)) best = c;
  };
  for (std::size_t i = 0; i < p.connections.size(); ++i) {
    const Connection& c = p.connections[i];
    std::map<std::uint16_t, long> written, known;
    for (const auto& o : c.operations)
      if (!o.received) {
        ++written[o.handle];
        if (catalogued(o.value)) ++known[o.handle];
      }
    // A named command characteristic outweighs any guess, if anything was written to it.
    if (const auto h = c.handleOf(gatt::commandCharacteristic())) {
      if (written.count(*h)) consider({i, *h, 1'000'000'000L + written[*h]});
      continue;
    }
    for (const auto& [h, n] : known) consider({i, h, n});
  }
  return best;
}

}  // namespace

std::string replayName(const Recording& r) {
  std::string upper = r.name.value_or("");
  for (auto& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  // A name the scan would pass over (not the family's) would leave the replay unreachable.
  return upper.find("IQOS") != std::string::npos ? *r.name : "IQOS ILUMA i PRIME";
}

Result<Recording> read(const Bytes& file) {
  Parser parser;
  if (Status s = btsnoop::scan(file, [&](btsnoop::Packet&& p) { parser.packet(p); }); !s.ok()) return s.error();
  const auto choice = choose(parser);
  if (!choice) return Error::platform("no conversation with an ILUMA device in it");
  const Connection& c = parser.connections[choice->connection];

  Recording out;
  if (c.peerKnown)
    if (auto n = parser.names.find(c.peer); n != parser.names.end()) out.name = n->second;
  for (const auto& [start, s] : c.services) {
    Service service{s.uuid, {}};
    for (auto d = c.characteristics.lower_bound(start); d != c.characteristics.end() && d->first <= s.end; ++d)
      service.characteristics.push_back({d->second.uuid, d->second.properties, s.uuid});
    out.services.push_back(std::move(service));
  }
  // The battery: named by the discovery, or else the handle the device notified most besides the command's.
  std::optional<std::uint16_t> battery = c.handleOf(gatt::batteryCharacteristic());
  if (!battery && c.characteristics.empty()) {
    std::map<std::uint16_t, long> told;
    for (const auto& o : c.operations)
      if (o.received && (o.opcode == att::kHandleValueNotification || o.opcode == att::kHandleValueIndication) &&
          o.handle != choice->command)
        ++told[o.handle];
    for (const auto& [h, n] : told)
      if (!battery || n > told[*battery]) battery = h;
  }
  std::map<std::uint16_t, Bytes> reads;  // by handle; a blob continues the value read before it
  for (const auto& o : c.operations) {
    const bool read = o.opcode == att::kReadResponse || o.opcode == kReadBlobResponse;
    if (read) {
      Bytes& value = reads[o.handle];
      if (o.opcode == att::kReadResponse) value.clear();
      value.insert(value.end(), o.value.begin(), o.value.end());
    }
    if (!o.received && o.handle == choice->command) {
      out.exchanges.push_back({o.value, {}});
    } else if (o.received && !read && o.handle == choice->command) {
      if (!out.exchanges.empty()) out.exchanges.back().answers.push_back(o.value);
    } else if (o.received && battery && o.handle == *battery) {
      out.battery = read ? reads[o.handle] : o.value;
    }
  }
  for (const auto& [handle, value] : reads)
    if (auto d = c.characteristics.find(handle); d != c.characteristics.end())
      out.reads.emplace_back(d->second.uuid, value);
  return out;
}

}  // namespace corvane::capture
