#pragma once
// The BTSnoop file format (version 1) that Wireshark, tshark, Android's HCI snoop log and
// `btmon -w` share: a header, then one record per HCI packet. Written as HCI H4 (datalink 1002);
// read from H4, unencapsulated HCI (1001) and the Linux monitor (2001).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Bytes.h"
#include "Error.h"

namespace corvane::btsnoop {

enum class PacketType : std::uint8_t { command = 0x01, acl = 0x02, sco = 0x03, event = 0x04 };

struct Packet {
  std::int64_t microseconds = 0;  // since 1970-01-01 UTC
  bool received = false;          // controller to host
  PacketType type = PacketType::acl;
  Bytes data;                    // the HCI packet after its H4 type byte
  std::uint16_t controller = 0;  // which of the machine's adapters (the Linux monitor tells)
};

// The datalinks read; the writer always writes h4.
inline constexpr std::uint32_t kHciUnencapsulated = 1001;
inline constexpr std::uint32_t kHciH4 = 1002;
inline constexpr std::uint32_t kLinuxMonitor = 2001;

// A whole file from packets, in their order.
Bytes write(const std::vector<Packet>& packets);
// The same in pieces, for a file written as it goes: its header once, then each packet's record
// appended. A file cut after any record is whole (the header counts no records).
void appendHeader(Bytes& out);
void appendRecord(Bytes& out, const Packet& packet);

// Every HCI packet of a file, in order (the monitor's other records skipped). A file that is not
// BTSnoop, of another datalink, or cut or damaged anywhere is refused with what is wrong with it;
// the packets before the damage have been handed over by then.
Status scan(const Bytes& file, const std::function<void(Packet&&)>& each);
// The same, all at once.
Result<std::vector<Packet>> read(const Bytes& file);

// --- HCI framing shared by the capture's writer and reader ---

// An ACL packet carrying one whole L2CAP frame on a channel.
Bytes aclPacket(std::uint16_t connection, bool received, std::uint16_t channel, const Bytes& payload);
// An HCI event packet.
Bytes eventPacket(std::uint8_t code, const Bytes& parameters);

}  // namespace corvane::btsnoop
