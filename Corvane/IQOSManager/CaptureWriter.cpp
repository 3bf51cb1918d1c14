// Writing a capture: the session's attribute operations as the ATT packets a radio would have
// carried, with a GATT table laid out the way a server numbers its attributes.
#include <algorithm>
#include <chrono>

#include "Btsnoop.h"
#include "Capture.h"
#include "CaptureAtt.h"
#include "DeviceAddress.h"
#include "IQOSManager.h"

namespace corvane::capture {

namespace {

using btsnoop::PacketType;

constexpr std::uint16_t kConnection = 0x0040;

// Handles in a server's order: each service's declaration, then per characteristic its
// declaration, its value and, when it notifies, its configuration descriptor.
struct Layout {
  struct Entry {
    Characteristic characteristic;
    std::uint16_t declaration = 0, value = 0, configuration = 0;
  };
  struct ServiceRange {
    BleUuid uuid;
    std::uint16_t start = 0, end = 0;
    std::vector<Entry> characteristics;
  };
  std::vector<ServiceRange> services;

  const Entry* find(const Characteristic& c) const {
    for (const auto& s : services)
      if (s.uuid == c.service)
        for (const auto& e : s.characteristics)
          if (e.characteristic.uuid == c.uuid) return &e;
    return nullptr;
  }
};

Layout layOut(const Session& session) {
  std::vector<Service> table = session.services;
  // A characteristic used but not in the table (a capture of a log whose table is gone) is
  // added to its service, so that every handle written is named.
  for (const auto& r : session.records) {
    if (r.characteristic.uuid == BleUuid{}) continue;  // a result the stack did not say the characteristic of
    auto s =
        std::find_if(table.begin(), table.end(), [&](const Service& t) { return t.uuid == r.characteristic.service; });
    if (s == table.end()) s = table.insert(table.end(), Service{r.characteristic.service, {}});
    if (std::none_of(s->characteristics.begin(), s->characteristics.end(),
                     [&](const Characteristic& c) { return c.uuid == r.characteristic.uuid; }))
      s->characteristics.push_back(r.characteristic);
  }
  Layout layout;
  std::uint16_t next = 1;
  for (const auto& s : table) {
    Layout::ServiceRange range{s.uuid, next++, 0, {}};
    for (const auto& c : s.characteristics) {
      Layout::Entry e{c, next, std::uint16_t(next + 1), 0};
      next = std::uint16_t(next + 2);
      if (c.properties & (props::notify | props::indicate)) e.configuration = next++;
      range.characteristics.push_back(e);
    }
    range.end = std::uint16_t(next - 1);
    layout.services.push_back(std::move(range));
  }
  return layout;
}

// Packets appended to a file as records, each stamped with the time of the record that made it.
class Writer {
 public:
  explicit Writer(Bytes& out) : out_(&out) {}
  void into(Bytes& out) { out_ = &out; }
  void at(WallTime t) { time_ = std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count(); }
  void att(bool received, const Bytes& pdu) {
    btsnoop::appendRecord(
        *out_, {time_, received, PacketType::acl, btsnoop::aclPacket(kConnection, received, att::kChannel, pdu)});
  }
  void event(std::uint8_t code, const Bytes& parameters) {
    btsnoop::appendRecord(*out_, {time_, true, PacketType::event, btsnoop::eventPacket(code, parameters)});
  }

 private:
  Bytes* out_;
  std::int64_t time_ = 0;
};

void put16(Bytes& out, unsigned v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
// An ATT PDU: its opcode, 16-bit fields, then the rest.
Bytes pdu(std::uint8_t opcode, std::initializer_list<unsigned> fields, const Bytes& tail = {}) {
  Bytes out{opcode};
  for (auto f : fields) put16(out, f);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}
Bytes errorFor(std::uint8_t request, unsigned handle, std::uint8_t code) {
  Bytes out{request};
  put16(out, handle);
  out.push_back(code);
  return pdu(att::kErrorResponse, {}, out);
}
// A list response of one entry: its length, then the entry.
Bytes listOfOne(std::uint8_t opcode, const Bytes& entry) {
  Bytes out{std::uint8_t(entry.size())};
  out.insert(out.end(), entry.begin(), entry.end());
  return pdu(opcode, {}, out);
}
Bytes address(std::uint64_t a) {
  Bytes out;
  for (int i = 0; i < 6; ++i) out.push_back(std::uint8_t(a >> (8 * i)));
  return out;
}

// A scan's sighting of the device with its name, and the connection to it, as the controller tells them.
void connect(Writer& w, const Session& s) {
  Bytes data{0x02, 0x01, 0x06};  // flags: LE general discoverable, no BR/EDR
  // What fits in 31 bytes beside the flags, never half a character.
  std::size_t cut = std::min<std::size_t>(s.deviceName.size(), 26);
  while (cut > 0 && cut < s.deviceName.size() && (static_cast<unsigned char>(s.deviceName[cut]) & 0xC0) == 0x80) --cut;
  const std::string name = s.deviceName.substr(0, cut);
  data.push_back(std::uint8_t(name.size() + 1));
  data.push_back(0x09);  // complete local name
  data.insert(data.end(), name.begin(), name.end());
  // An advertising report of one: connectable undirected, from a public or a random address.
  const std::uint8_t addressType = s.randomAddress ? 0x01 : 0x00;
  Bytes report{0x02, 0x01, 0x00, addressType};
  const Bytes peer = address(s.address);
  report.insert(report.end(), peer.begin(), peer.end());
  report.push_back(std::uint8_t(data.size()));
  report.insert(report.end(), data.begin(), data.end());
  report.push_back(0xC6);  // -58 dBm
  w.event(att::kLeMetaEvent, report);
  Bytes complete{0x01, 0x00};  // connection complete, success
  put16(complete, kConnection);
  complete.insert(complete.end(), {0x00, addressType});  // central, then the peer's address
  complete.insert(complete.end(), peer.begin(), peer.end());
  put16(complete, 0x0018);  // 30 ms interval
  put16(complete, 0);       // latency
  put16(complete, 0x01F4);  // 5 s supervision time-out
  complete.push_back(0x00);
  w.event(att::kLeMetaEvent, complete);
}

// Primary services, each one's characteristics, each configuration descriptor: one entry per
// response, each search ended by "attribute not found" as a server ends it.
void discover(Writer& w, const Layout& layout) {
  std::uint16_t after = 1;
  for (const auto& s : layout.services) {
    w.att(false, pdu(att::kReadByGroupTypeRequest, {after, 0xFFFF, att::kPrimaryService}));
    const Bytes uuid = att::uuidBytes(s.uuid);
    Bytes entry;
    put16(entry, s.start);
    put16(entry, s.end);
    entry.insert(entry.end(), uuid.begin(), uuid.end());
    w.att(true, listOfOne(att::kReadByGroupTypeResponse, entry));
    after = std::uint16_t(s.end + 1);
  }
  w.att(false, pdu(att::kReadByGroupTypeRequest, {after, 0xFFFF, att::kPrimaryService}));
  w.att(true, errorFor(att::kReadByGroupTypeRequest, after, att::kAttributeNotFound));
  for (const auto& s : layout.services) {
    std::uint16_t from = s.start;
    for (const auto& e : s.characteristics) {
      w.att(false, pdu(att::kReadByTypeRequest, {from, s.end, att::kCharacteristic}));
      Bytes entry;
      put16(entry, e.declaration);
      entry.push_back(e.characteristic.properties);
      put16(entry, e.value);
      const Bytes uuid = att::uuidBytes(e.characteristic.uuid);
      entry.insert(entry.end(), uuid.begin(), uuid.end());
      w.att(true, listOfOne(att::kReadByTypeResponse, entry));
      from = std::uint16_t(e.value + 1);
    }
    if (from <= s.end || s.characteristics.empty()) {
      w.att(false, pdu(att::kReadByTypeRequest, {from, s.end, att::kCharacteristic}));
      w.att(true, errorFor(att::kReadByTypeRequest, from, att::kAttributeNotFound));
    }
    for (const auto& e : s.characteristics) {
      if (!e.configuration) continue;
      w.att(false, pdu(att::kFindInformationRequest, {e.configuration, e.configuration}));
      Bytes found{0x01};  // 16-bit UUIDs
      put16(found, e.configuration);
      put16(found, att::kClientConfiguration);
      w.att(true, pdu(att::kFindInformationResponse, {}, found));
    }
  }
}

}  // namespace

Session sessionOf(const IQOSManager& link, std::vector<AirRecord> records) {
  Session s;
  s.deviceName = link.deviceName().value_or("");
  s.services = link.gattTable();
  s.records = std::move(records);
  if (const auto id = link.connectedPeripheralID()) {
    if (const auto address = addressInIdentifier(*id)) {
      s.address = *address;
    } else {  // a platform without addresses: a static random one made from the identifier
      for (std::size_t i = 0; i < 6; ++i) s.address = (s.address << 8) | id->bytes[10 + i];
      s.address |= 0xC00000000000ull;
      s.randomAddress = true;
    }
  }
  return s;
}

// ATT has one request in flight at a time, and Wireshark pairs each response with the request
// before it: a read (or a subscription) is shown as its request and response together, when its
// answer came, and one answered while a write awaits its response follows that response.
struct Stream::State {
  Layout layout;
  Writer w;
  std::vector<std::pair<Bytes, Bytes>> held;
  bool writeAwaited = false;
  const Layout::Entry* awaitedWrite = nullptr;  // into layout, which stays where it is

  State(const Session& head, Bytes& out) : layout(layOut(head)), w(out) {}
  void release() {
    for (auto& [request, response] : held) {
      w.att(false, request);
      w.att(true, response);
    }
    held.clear();
    writeAwaited = false;
  }
  void transaction(Bytes request, Bytes response) {
    held.emplace_back(std::move(request), std::move(response));
    if (!writeAwaited) release();
  }
};

Stream::Stream(const Session& head, Bytes& out) : state_(std::make_unique<State>(head, out)) {
  const WallTime start = head.records.empty() ? std::chrono::system_clock::now() : head.records.front().time;
  btsnoop::appendHeader(out);
  state_->w.at(start);
  connect(state_->w, head);
  discover(state_->w, state_->layout);
}

Stream::Stream(Stream&&) noexcept = default;
Stream& Stream::operator=(Stream&&) noexcept = default;
Stream::~Stream() = default;

void Stream::add(const AirRecord& r, Bytes& out) {
  State& s = *state_;
  s.w.into(out);
  const Layout::Entry* e = s.layout.find(r.characteristic);
  // A write's result the stack did not say the characteristic of is the awaited write's.
  using K = AirRecord::Kind;
  if (!e && r.kind == K::writeResponse) e = s.awaitedWrite;
  if (!e) return;
  s.w.at(r.time);
  switch (r.kind) {
    case K::writeRequest:
      s.release();  // a write whose response never came (the link went) holds nothing back
      s.w.att(false, pdu(att::kWriteRequest, {e->value}, r.value));
      s.writeAwaited = true;
      s.awaitedWrite = e;
      break;
    case K::writeCommand:
      s.w.att(false, pdu(att::kWriteCommand, {e->value}, r.value));
      break;
    case K::writeResponse:
      if (!s.writeAwaited) break;  // a late one, for a write given up
      s.w.att(true,
              r.failed ? errorFor(att::kWriteRequest, e->value, att::kWriteNotPermitted) : Bytes{att::kWriteResponse});
      s.release();
      break;
    case K::readRequest:
      break;  // shown with its response
    case K::readResponse:
      s.transaction(pdu(att::kReadRequest, {e->value}),
                    r.failed ? errorFor(att::kReadRequest, e->value, att::kReadNotPermitted)
                             : pdu(att::kReadResponse, {}, r.value));
      break;
    case K::notification:
      s.w.att(true, pdu(att::kHandleValueNotification, {e->value}, r.value));
      break;
    case K::subscribed:
      if (e->configuration) {
        // Notifications where the characteristic has them, indications otherwise.
        const std::uint8_t on = (e->characteristic.properties & props::notify) ? 0x01 : 0x02;
        s.transaction(pdu(att::kWriteRequest, {e->configuration}, Bytes{on, 0x00}), Bytes{att::kWriteResponse});
      }
      break;
  }
}

void Stream::finish(Bytes& out) {
  state_->w.into(out);
  state_->release();
}

Bytes write(const Session& session) {
  Bytes out;
  Stream stream(session, out);
  for (const auto& r : session.records) stream.add(r, out);
  stream.finish(out);
  return out;
}

}  // namespace corvane::capture
