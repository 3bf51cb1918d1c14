#include "Btsnoop.h"

#include <cstring>

namespace corvane::btsnoop {

namespace {

constexpr char kMagic[8] = {'b', 't', 's', 'n', 'o', 'o', 'p', '\0'};
// Microseconds from the format's epoch (midnight, 1 January of year 0) to 1970.
constexpr std::int64_t kEpochOffset = 0x00DCDDB30F2F8000LL;
// No HCI packet is longer (a 16-bit ACL length, its header and the type byte, with room for
// the monitor's own framing); a length beyond it is damage, not data to allocate for.
constexpr std::uint32_t kLongestRecord = 65535 + 64;

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
void put64(Bytes& out, std::uint64_t v) {
  for (int shift = 56; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}
std::uint64_t get(const Bytes& in, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | in[at + std::size_t(i)];
  return v;
}
void put16le(Bytes& out, unsigned v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

// The packet a record of the given datalink holds; false when it holds none (a monitor's note,
// an H4 packet of a kind the capture has no use for).
bool packetOf(std::uint32_t datalink, std::uint32_t flags, const std::uint8_t* body, std::size_t length, Packet& p) {
  switch (datalink) {
    case kHciH4:
      if (length == 0 || body[0] < 0x01 || body[0] > 0x04) return false;
      p.type = PacketType(body[0]);
      p.received = flags & 1;
      p.data.assign(body + 1, body + length);
      return true;
    case kHciUnencapsulated:
      p.received = flags & 1;
      p.type = (flags & 2) ? (p.received ? PacketType::event : PacketType::command) : PacketType::acl;
      p.data.assign(body, body + length);
      return true;
    case kLinuxMonitor:
      p.controller = std::uint16_t(flags >> 16);
      switch (flags & 0xFFFF) {  // the opcode; the controller's index is above it
        case 2:
          p.type = PacketType::command, p.received = false;
          break;
        case 3:
          p.type = PacketType::event, p.received = true;
          break;
        case 4:
          p.type = PacketType::acl, p.received = false;
          break;
        case 5:
          p.type = PacketType::acl, p.received = true;
          break;
        default:
          return false;
      }
      p.data.assign(body, body + length);
      return true;
    default:
      return false;
  }
}

}  // namespace

void appendHeader(Bytes& out) {
  out.insert(out.end(), kMagic, kMagic + 8);
  put32(out, 1);
  put32(out, kHciH4);
}

void appendRecord(Bytes& out, const Packet& p) {
  const auto length = std::uint32_t(p.data.size() + 1);
  put32(out, length);
  put32(out, length);
  const bool commandOrEvent = p.type == PacketType::command || p.type == PacketType::event;
  put32(out, (p.received ? 1u : 0u) | (commandOrEvent ? 2u : 0u));
  put32(out, 0);                                                            // drops
  put64(out, std::uint64_t(p.microseconds) + std::uint64_t(kEpochOffset));  // modulo 2^64, as the field
  out.push_back(std::uint8_t(p.type));
  out.insert(out.end(), p.data.begin(), p.data.end());
}

Bytes write(const std::vector<Packet>& packets) {
  Bytes out;
  appendHeader(out);
  for (const auto& p : packets) appendRecord(out, p);
  return out;
}

Status scan(const Bytes& file, const std::function<void(Packet&&)>& each) {
  if (file.size() < 16 || std::memcmp(file.data(), kMagic, 8) != 0) return Error::platform("not a BTSnoop file");
  if (const auto version = get(file, 8, 4); version != 1)
    return Error::platform("BTSnoop version " + std::to_string(version) + " is not one this reads");
  const auto datalink = std::uint32_t(get(file, 12, 4));
  if (datalink != kHciH4 && datalink != kHciUnencapsulated && datalink != kLinuxMonitor)
    return Error::platform("datalink " + std::to_string(datalink) + " holds no HCI packets");
  std::size_t at = 16;
  for (std::size_t record = 1; at < file.size(); ++record) {
    const std::string which = "record " + std::to_string(record);
    if (file.size() - at < 24) return Error::platform(which + " is cut short");
    const auto original = std::uint32_t(get(file, at, 4));
    const auto included = std::uint32_t(get(file, at + 4, 4));
    const auto flags = std::uint32_t(get(file, at + 8, 4));
    const std::uint64_t stamp = get(file, at + 16, 8);
    if (included > kLongestRecord || included > original)
      return Error::platform(which + " claims " + std::to_string(included) + " bytes");
    at += 24;
    if (file.size() - at < included) return Error::platform(which + " is cut short");
    Packet p;
    p.microseconds = std::int64_t(stamp - std::uint64_t(kEpochOffset));
    // A packet the capture kept only part of says nothing sure: it is passed over.
    if (included == original && packetOf(datalink, flags, file.data() + at, included, p)) each(std::move(p));
    at += included;
  }
  return ok;
}

Result<std::vector<Packet>> read(const Bytes& file) {
  std::vector<Packet> packets;
  if (Status s = scan(file, [&](Packet&& p) { packets.push_back(std::move(p)); }); !s.ok()) return s.error();
  return packets;
}

Bytes aclPacket(std::uint16_t connection, bool received, std::uint16_t channel, const Bytes& payload) {
  Bytes out;
  // Packet boundary: a first, non-flushable fragment from the host; a first one from the controller.
  put16le(out, (connection & 0x0FFFu) | (received ? 0x2000u : 0x0000u));
  put16le(out, unsigned(payload.size() + 4));
  put16le(out, unsigned(payload.size()));
  put16le(out, channel);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes eventPacket(std::uint8_t code, const Bytes& parameters) {
  Bytes out{code, std::uint8_t(parameters.size())};
  out.insert(out.end(), parameters.begin(), parameters.end());
  return out;
}

}  // namespace corvane::btsnoop
