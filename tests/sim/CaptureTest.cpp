// Captures of a simulated session: read back as the same conversation, replayed as a device
// that gives the same values and the same frames, found without a discovery among other
// devices' traffic and in the other containers, and broken files refused with why.
#include <gtest/gtest.h>

#include "Btsnoop.h"
#include "Capture.h"
#include "SimHarness.h"

using namespace corvane;
using namespace corvane::testing;
using namespace std::chrono_literals;

namespace {

// The frames of the command characteristic, written and told, in order: "TX ..." and "RX ...".
std::vector<std::string> commandFrames(const IQOSManager& link) {
  std::vector<std::string> out;
  for (const auto& r : link.airLog()) {
    if (r.characteristic.uuid != gatt::commandCharacteristic()) continue;
    if (r.kind == AirRecord::Kind::writeRequest || r.kind == AirRecord::Kind::writeCommand)
      out.push_back("TX " + hexString(r.value));
    if (r.kind == AirRecord::Kind::notification) out.push_back("RX " + hexString(r.value));
  }
  return out;
}

// What a status shows of the device, as text, to compare two sessions.
std::string values(const IQOSManager& l) {
  std::string out;
  const auto add = [&](const auto& v) {
    // Each instantiation drops the other types' branches, leaving empty clones.
    // NOLINTBEGIN(bugprone-branch-clone)
    if (!v)
      out += "null;";
    else if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, std::string>)
      out += *v + ";";
    else if constexpr (std::is_same_v<std::decay_t<decltype(*v)>, Bytes>)
      out += hexString(*v) + ";";
    else
      out += std::to_string(*v) + ";";
    // NOLINTEND(bugprone-branch-clone)
  };
  add(l.deviceName()), add(l.modelNumber()), add(l.serialNumber()), add(l.softwareRevision());
  add(l.stickFirmware()), add(l.holderFirmware()), add(l.stickProduct()), add(l.holderProduct());
  add(l.chargerBattery()), add(l.holderBattery()), add(l.chargerVoltage()), add(l.lastBatteryFrame());
  add(l.batteryVoltage()), add(l.puffCount()), add(l.daysUsed()), add(l.timestampRaw());
  for (const auto& d : settingTable()) add(l.setting(d.id));
  add(l.vibration() ? std::optional<int>(l.vibration()->heatingStart * 8 + l.vibration()->puffEnd) : std::nullopt);
  for (const auto& c : l.counters()) out += std::to_string(c.tag) + "=" + std::to_string(c.value) + ",";
  return out;
}

Bytes captureOf(const IQOSManager& link) {
  const auto& air = link.airLog();
  return capture::write(capture::sessionOf(link, std::vector<AirRecord>(air.begin(), air.end())));
}

// A session worth capturing: connected and read, a setting changed, a frame sent by hand.
struct CapturedSession {
  SimHarness h;
  Bytes file;
  std::string read;  // the values of the device as its first read gave them
  CapturedSession() {
    h.scanAndConnect();
    read = values(*h.link);
    EXPECT_TRUE(h.run(h.link->change(Setting::flexPuff, !h.link->flexPuff().value_or(false))).ok());
    h.run(h.link->sendFrame("00 C0 02 23 C3"));
    h.loop.runUntil([] { return false; }, 3s);
    file = captureOf(*h.link);
  }
};

// Replays a capture: scans for the replayed device, connects and reads it whole.
std::unique_ptr<SimHarness> replay(const Bytes& file) {
  auto recording = capture::read(file);
  if (!recording) throw std::runtime_error(recording.error().description);
  sim::SimOptions options;
  options.name = capture::replayName(recording.value());
  options.replay = std::make_shared<const capture::Recording>(recording.value());
  auto r = std::make_unique<SimHarness>(options);
  r->scanAndConnect();
  return r;
}

}  // namespace

TEST(Capture, ASessionReadsBackAsItsConversation) {
  CapturedSession s;
  auto read = capture::read(s.file);
  ASSERT_TRUE(read.ok()) << read.error().description;
  const capture::Recording& r = read.value();
  EXPECT_EQ(r.name, "IQOS ILUMA i PRIME");

  // Each frame written, with the notifications that followed it, in the session's order.
  std::vector<std::string> frames;
  for (const auto& e : r.exchanges) {
    frames.push_back("TX " + hexString(e.frame));
    for (const auto& a : e.answers) frames.push_back("RX " + hexString(a));
  }
  EXPECT_EQ(frames, commandFrames(*s.h.link));
  EXPECT_GT(r.exchanges.size(), 15u);

  // The table, every read and the battery.
  ASSERT_EQ(r.services.size(), s.h.link->gattTable().size());
  for (std::size_t i = 0; i < r.services.size(); ++i) {
    EXPECT_EQ(r.services[i].uuid, s.h.link->gattTable()[i].uuid);
    EXPECT_EQ(r.services[i].characteristics, s.h.link->gattTable()[i].characteristics);
  }
  const auto readOf = [&](const BleUuid& u) -> std::string {
    for (const auto& [uuid, value] : r.reads)
      if (uuid == u) return std::string(value.begin(), value.end());
    return "(none)";
  };
  EXPECT_EQ(readOf(gatt::modelNumber()), *s.h.link->modelNumber());
  EXPECT_EQ(readOf(gatt::serialNumber()), *s.h.link->serialNumber());
  EXPECT_EQ(r.battery, s.h.link->lastBatteryFrame());
}

TEST(Capture, AReplayGivesTheSessionsValuesAndFramesAndLeavesUnseenFramesUnanswered) {
  CapturedSession s;
  auto r = replay(s.file);
  EXPECT_EQ(values(*r->link), s.read);

  // The replayed session, captured in turn, is the same conversation up to where it was cut.
  EXPECT_TRUE(r->run(r->link->change(Setting::flexPuff, !r->link->flexPuff().value_or(false))).ok());
  r->run(r->link->sendFrame("00 C0 02 23 C3"));
  r->loop.runUntil([] { return false; }, 3s);
  EXPECT_EQ(commandFrames(*r->link), commandFrames(*s.h.link));

  int told = 0;
  Subscription listening =
      r->link->listen([&](const LinkEvent& e) { told += e.kind == LinkEvent::Kind::frameReceived; });
  r->run(r->link->sendFrame("00 C9 44 04 00 11 22 33"));
  r->loop.runUntil([] { return false; }, 3s);
  listening.reset();
  EXPECT_EQ(told, 0);
}

namespace {

using btsnoop::Packet;

// The packets of a file, with those of the service discovery taken out.
std::vector<Packet> withoutDiscovery(const Bytes& file) {
  std::vector<Packet> out;
  const auto packets = btsnoop::read(file).value();
  for (const auto& p : packets) {
    if (p.type == btsnoop::PacketType::acl && p.data.size() > 8) {
      const std::uint8_t op = p.data[8];
      if (op == 0x01 || op == 0x04 || op == 0x05 || op == 0x08 || op == 0x09 || op == 0x10 || op == 0x11) continue;
    }
    out.push_back(p);
  }
  return out;
}

// An ACL packet cut into fragments of at most `size` bytes, as a controller with small buffers sends it.
std::vector<Packet> fragmented(const Packet& p, std::size_t size) {
  if (p.type != btsnoop::PacketType::acl || p.data.size() <= 4 + size) return {p};
  std::vector<Packet> out;
  const unsigned handle = u16le(p.data, 0) & 0x0FFF;
  for (std::size_t at = 4; at < p.data.size(); at += size) {
    const std::size_t n = std::min(size, p.data.size() - at);
    const unsigned flags = at == 4 ? 0x2000 : 0x1000;
    Packet f = p;
    f.data = {std::uint8_t(handle | flags), std::uint8_t((handle | flags) >> 8), std::uint8_t(n), std::uint8_t(n >> 8)};
    f.data.insert(f.data.end(), p.data.begin() + long(at), p.data.begin() + long(at + n));
    out.push_back(f);
  }
  return out;
}

// Another device's conversation on connection 0x0041: its writes and notifications on the
// same handle numbers, none of them the catalogue's frames.
std::vector<Packet> otherDevice(std::int64_t at) {
  std::vector<Packet> out;
  for (int i = 0; i < 30; ++i) {
    const Bytes write{0x12, 0x03, 0x00, std::uint8_t(i), 0x55, 0xAA};
    const Bytes told{0x1B, 0x03, 0x00, std::uint8_t(i), 0x01};
    out.push_back({at + i, false, btsnoop::PacketType::acl, btsnoop::aclPacket(0x0041, false, 0x0004, write)});
    out.push_back({at + i, true, btsnoop::PacketType::acl, btsnoop::aclPacket(0x0041, true, 0x0004, told)});
  }
  return out;
}

// The same packets as the Linux monitor (btmon -w) writes them: datalink 2001, the packet's
// kind and its adapter in the record's flags, no H4 byte; its own notes between them.
Bytes asMonitor(const std::vector<Packet>& packets) {
  Bytes out = btsnoop::write({});
  out[15] = 0xD1, out[14] = 0x07;  // datalink 2001
  const auto put32 = [&](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(std::uint8_t(v >> s));
  };
  const auto note = [&] {  // a system note (opcode 12) such as btmon writes
    const std::string text = "Bluetooth subsystem version 2.22";
    put32(std::uint32_t(text.size())), put32(std::uint32_t(text.size())), put32(12), put32(0);
    for (int i = 0; i < 8; ++i) out.push_back(0);
    out.insert(out.end(), text.begin(), text.end());
  };
  note();
  for (const auto& p : packets) {
    const std::uint32_t opcode = p.type == btsnoop::PacketType::acl     ? (p.received ? 5 : 4)
                                 : p.type == btsnoop::PacketType::event ? 3
                                                                        : 2;
    put32(std::uint32_t(p.data.size())), put32(std::uint32_t(p.data.size())),
        put32(std::uint32_t(p.controller) << 16 | opcode), put32(0);
    const auto stamp = std::uint64_t(p.microseconds) + 0x00DCDDB30F2F8000ULL;
    for (int s = 56; s >= 0; s -= 8) out.push_back(std::uint8_t(stamp >> s));
    out.insert(out.end(), p.data.begin(), p.data.end());
  }
  note();
  return out;
}

// The capture as a phone's HCI log shows such a session: the newer LE events (an extended
// advertising report, the enhanced connection complete), an MTU exchange, the model number
// read in two parts (a read, then a blob), then the device gone and its connection handle used
// by another device that writes frames of its own.
std::vector<Packet> asPhoneLog(const Bytes& file) {
  std::vector<Packet> out;
  const Bytes name = {'I', 'Q', 'O', 'S', ' ', 'I', 'L', 'U', 'M', 'A', ' ', 'i', ' ', 'P', 'R', 'I', 'M', 'E'};
  const auto event = [](std::int64_t t, const Bytes& parameters) {
    return Packet{t, true, btsnoop::PacketType::event, btsnoop::eventPacket(0x3E, parameters), 0};
  };
  const auto att = [](std::int64_t t, bool received, std::uint16_t handle, const Bytes& pdu) {
    return Packet{t, received, btsnoop::PacketType::acl, btsnoop::aclPacket(handle, received, 0x0004, pdu), 0};
  };
  std::int64_t last = 0;
  const auto packets = btsnoop::read(file).value();
  for (const auto& p : packets) {
    last = p.microseconds;
    if (p.type != btsnoop::PacketType::event) {
      out.push_back(p);
      continue;
    }
    const Bytes& e = p.data;  // code, length, subevent, …
    if (e[2] == 0x02) {       // the advertising report, extended: type, address, PHYs, …, then the data
      Bytes r{0x0D, 0x01, 0x13, 0x00, 0x00};
      r.insert(r.end(), e.begin() + 6, e.begin() + 12);  // the address
      r.insert(r.end(), {0x01, 0x00, 0xFF, 0x7F, 0xC6, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0});
      Bytes data{0x02, 0x01, 0x06, std::uint8_t(name.size() + 1), 0x09};
      data.insert(data.end(), name.begin(), name.end());
      r.push_back(std::uint8_t(data.size()));
      r.insert(r.end(), data.begin(), data.end());
      out.push_back(event(p.microseconds, r));
    } else if (e[2] == 0x01) {  // the connection, enhanced (v2): with the resolvable addresses and more
      Bytes c{0x29};
      c.insert(c.end(), e.begin() + 3, e.begin() + 14);  // status, handle, role, address type, address
      c.insert(c.end(), 12, 0);                          // local and peer resolvable addresses
      c.insert(c.end(), e.begin() + 14, e.end());        // interval, latency, time-out, accuracy
      c.insert(c.end(), {0xFF, 0xFF, 0xFF});             // advertising and sync handles
      out.push_back(event(p.microseconds, c));
      out.push_back(att(p.microseconds, false, 0x0040, {0x02, 0xF7, 0x00}));  // MTU exchange
      out.push_back(att(p.microseconds, true, 0x0040, {0x03, 0x17, 0x00}));
    }
  }
  // The model number again, longer than one response: a read and a blob.
  const Bytes first = {0x0B, 'I', 'L', 'U', 'M', 'A', ' ', 'i', ' ', 'P', 'R',
                       'I',  'M', 'E', ' ', 'L', 'O', 'N', 'G', ' ', 'N', 'A'};
  out.push_back(att(last + 1, false, 0x0040, {0x0A, 0x0A, 0x00}));
  out.push_back(att(last + 2, true, 0x0040, first));
  out.push_back(att(last + 3, false, 0x0040, {0x0C, 0x0A, 0x00, 0x15, 0x00}));
  out.push_back(att(last + 4, true, 0x0040, {0x0D, 'M', 'E'}));
  // Gone; the handle then serves another device, which writes its own frames.
  out.push_back(
      Packet{last + 5, true, btsnoop::PacketType::event, btsnoop::eventPacket(0x05, {0x00, 0x40, 0x00, 0x13}), 0});
  const Bytes other{0x01, 0x00, 0x40, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44,
                    0x55, 0x66, 0x18, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x00};
  out.push_back(event(last + 6, other));
  for (int i = 0; i < 40; ++i)
    out.push_back(att(last + 7 + i, false, 0x0040, {0x12, 0x03, 0x00, std::uint8_t(i), 0x01}));
  return out;
}

}  // namespace

TEST(Capture, TheConversationIsFoundWithoutDiscoveryAmongOtherTrafficAndInEveryContainer) {
  CapturedSession s;
  const auto original = capture::read(s.file).value();
  std::vector<Packet> bare;
  const auto mixedIn = otherDevice(0);
  bare.insert(bare.end(), mixedIn.begin(), mixedIn.end());
  for (const auto& p : withoutDiscovery(s.file))
    for (auto& f : fragmented(p, 8)) bare.push_back(f);
  struct Row {
    const char* name;
    Bytes file;
    bool discovered;  // the battery is known by its handle only from a discovery (it was read, not notified)
  } rows[] = {
      {"H4, fragmented, without discovery, beside another device", btsnoop::write(bare), false},
      {"Linux monitor, beside another adapter's traffic on the same handle", asMonitor([&] {
         auto packets = btsnoop::read(s.file).value();
         for (auto p : otherDevice(0)) {
           p.controller = 1;
           p.data[0] = 0x40;  // connection 0x0040 there too
           packets.push_back(p);
         }
         return packets;
       }()),
       true},
      {"a phone's log: newer LE events, MTU, a blob, the handle used again", btsnoop::write(asPhoneLog(s.file)), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto read = capture::read(row.file);
    ASSERT_TRUE(read.ok()) << read.error().description;
    ASSERT_EQ(read.value().exchanges.size(), original.exchanges.size());
    for (std::size_t i = 0; i < original.exchanges.size(); ++i) {
      EXPECT_EQ(read.value().exchanges[i].frame, original.exchanges[i].frame);
      EXPECT_EQ(read.value().exchanges[i].answers, original.exchanges[i].answers);
    }
    if (row.discovered) {
      EXPECT_EQ(read.value().battery, original.battery);
      EXPECT_EQ(read.value().name, "IQOS ILUMA i PRIME");
    }
  }
  // The phone's log: the model number whole, from its read and its blob.
  const auto phone = capture::read(btsnoop::write(asPhoneLog(s.file))).value();
  std::string model;
  for (const auto& [uuid, value] : phone.reads)
    if (uuid == gatt::modelNumber()) model.assign(value.begin(), value.end());
  EXPECT_EQ(model, "ILUMA i PRIME LONG NAME");
  // Without its discovery the replay still answers every frame as the device did.
  auto r = replay(btsnoop::write(bare));
  EXPECT_EQ(commandFrames(*r->link).size() > 10, true);
  EXPECT_EQ(r->link->stickFirmware(), s.h.link->stickFirmware());
  EXPECT_EQ(r->link->puffCount(), s.h.link->puffCount());
}

TEST(Capture, BrokenFilesAreRefusedWithWhy) {
  CapturedSession s;
  const Bytes good = s.file;
  const auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    return b;
  };
  struct Row {
    const char* name;
    Bytes file;
    const char* why;
  } rows[] = {
      {"empty", {}, "not a BTSnoop file"},
      {"another format", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a BTSnoop file"},
      {"version 2", with(8, {0, 0, 0, 2}), "BTSnoop version 2 is not one this reads"},
      {"Ethernet", with(12, {0, 0, 0, 1}), "datalink 1 holds no HCI packets"},
      {"record header cut", Bytes(good.begin(), good.begin() + 16 + 10), "record 1 is cut short"},
      {"record cut", Bytes(good.begin(), good.end() - 3), "is cut short"},
      {"huge length", with(16, {0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF}), "record 1 claims 2147483647 bytes"},
      {"more kept than sent", with(16, {0, 0, 0, 2, 0, 0, 0, 3}), "record 1 claims 3 bytes"},
      {"only another device", btsnoop::write(otherDevice(0)), "no conversation with an ILUMA device in it"},
      {"no packets", btsnoop::write({}), "no conversation with an ILUMA device in it"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const auto read = capture::read(row.file);
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error().description.find(row.why), std::string::npos) << read.error().description;
  }
}
