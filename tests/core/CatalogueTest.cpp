/*
 * Compares the protocol's fixed data and its conversions with literal bytes and texts: request
 * frames and their matchers, write frames, identifiers, addresses and the settings table. No link
 * or event loop takes part; each test calls a function and checks what it returns. Frames are
 * mostly compared as spaced hex text, so a failure shows the differing bytes. Several tables are
 * matched by position, which makes the order of their rows part of what is checked.
 */
#include <gtest/gtest.h>

#include "Catalogue.h"
#include "DeviceAddress.h"
#include "Settings.h"

using namespace corvane;

namespace {
// Meant for literals that are known to parse, because the result is dereferenced without a check.
Bytes hex(const char* text) { return *parseHex(text); }
// Turns a list of frames into text, so that one comparison covers their number, order and bytes,
// and a failure prints them readably.
std::vector<std::string> hexes(const std::vector<Bytes>& frames) {
  std::vector<std::string> out;
  out.reserve(frames.size());
  for (auto& f : frames) out.push_back(hexString(f));
  return out;
}
}  // namespace

TEST(Catalogue, FourteenRequestsWithTheirFramesAndMatchers) {
  struct Row {
    const char* name;
    const char* frame;
    // Each pair is a byte's index in the notification and the value it must have there.
    std::vector<std::pair<std::size_t, std::uint8_t>> matcher;
  };
  // The rows follow the order of requests::all(), because the loop pairs them by index.
  // Brightness, for example, is answered by a notification with C0, 86 and 23 at bytes 1 to 3.
  // Rows whose pairs start at index 2 accept any byte 1, and flexPuff, pauseMode and autoStart
  // also need byte 4, so a four-byte answer can't match them.
  const Row rows[] = {
      {"stickFirmware", "00 C0 00 00 00 00 00", {{1, 0xC0}, {2, 0x88}, {3, 0x00}}},
      {"stickProduct", "00 C0 00 03 09", {{1, 0xC0}, {2, 0x88}, {3, 0x03}}},
      {"holderFirmware", "00 C9 00 00 00 00 00", {{1, 0x08}, {2, 0x88}, {3, 0x00}}},
      {"holderProduct", "00 C9 00 03 09", {{1, 0x08}, {2, 0x88}, {3, 0x03}}},
      {"brightness", "00 C0 02 23 C3", {{1, 0xC0}, {2, 0x86}, {3, 0x23}}},
      {"vibration", "00 C9 00 23 E9", {{1, 0x08}, {2, 0x84}, {3, 0x23}}},
      {"chargeStartVibration", "00 C9 07 04 04 00 00 00 08", {{2, 0x8B}, {3, 0x04}}},
      {"flexPuff", "00 D2 05 22 03 00 00 00 17", {{1, 0x90}, {2, 0x85}, {3, 0x22}, {4, 0x03}}},
      {"flexBattery", "00 C9 00 25 FB", {{1, 0x08}, {2, 0x84}, {3, 0x25}}},
      {"pauseMode", "00 C9 07 24 02 00 00 00 18", {{2, 0x87}, {3, 0x24}, {4, 0x02}}},
      {"autoStart", "00 C9 07 24 01 00 00 00 22", {{2, 0x87}, {3, 0x24}, {4, 0x01}}},
      {"telemetry", "00 C9 10 02 01 01 75 D6", {{2, 0x90}, {3, 0x22}}},
      {"timestamp", "00 C0 10 02 00 04 38 EF", {{2, 0x80}, {3, 0x02}}},
      {"batteryVoltage", "00 C0 00 21 E7", {{2, 0x88}, {3, 0x21}}},
  };
  // Fatal on a mismatch, since the loop below indexes the catalogue with the row count and could
  // run past its end.
  ASSERT_EQ(requests::all().size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = requests::all()[i];
    EXPECT_EQ(r.name, rows[i].name);
    EXPECT_EQ(hexString(r.bytes), rows[i].frame) << r.name;
    EXPECT_EQ(r.matches.pairs, rows[i].matcher) << r.name;
    // The lookup has to return the catalogue's own entry, not an equal copy, so the addresses are
    // compared.
    EXPECT_EQ(requests::byName(r.name), &r);
  }
  // The smart gesture has a frame to write it but no request to read it, so a lookup by its name
  // finds nothing.
  EXPECT_EQ(requests::byName("smartGesture"), nullptr);
}

TEST(MatchRule, NeedsEveryPairAndALongEnoughNotification) {
  const auto& brightness = requests::brightness();
  // Four bytes are the shortest possible match here, because the highest index tested is 3.
  EXPECT_TRUE(brightness.matches(hex("00 C0 86 23")));
  EXPECT_TRUE(brightness.matches(hex("FF C0 86 23 64 99 99")));  // byte 0 and the rest are not tested
  EXPECT_FALSE(brightness.matches(hex("00 C0 86")));             // too short, although all it has agrees
  // Long enough, but byte 3 is 24 where 23 is needed; one wrong pair is enough to refuse.
  EXPECT_FALSE(brightness.matches(hex("00 C0 86 24 64")));
  EXPECT_FALSE(brightness.matches({}));
  // Telemetry ignores byte 1.
  EXPECT_TRUE(requests::telemetry().matches(hex("00 08 90 22")));
  EXPECT_TRUE(requests::telemetry().matches(hex("00 77 90 22")));
  // The telemetry request carries 02 at byte 3, but its answer must carry 22 there, so a
  // notification repeating the request's value is refused.
  EXPECT_FALSE(requests::telemetry().matches(hex("00 08 90 02")));
}

TEST(WriteFrames, FixedFramesAndLists) {
  // High and low differ in byte 4 of the first and third frames, 64 against 1E, and in those
  // frames' last byte. The middle frame is the same for both and equals the brightness request, so
  // writing a brightness also prompts the device for an answer.
  EXPECT_EQ(hexes(frames::brightnessFrames(true)),
            (std::vector<std::string>{"00 C0 46 23 64 00 00 00 4F", "00 C0 02 23 C3", "00 C9 44 24 64 00 00 00 34"}));
  EXPECT_EQ(hexes(frames::brightnessFrames(false)),
            (std::vector<std::string>{"00 C0 46 23 1E 00 00 00 E1", "00 C0 02 23 C3", "00 C9 44 24 1E 00 00 00 9A"}));
  EXPECT_EQ(hexString(frames::flexPuffFrame(true)), "00 D2 45 22 03 01 00 00 0A");
  EXPECT_EQ(hexString(frames::flexPuffFrame(false)), "00 D2 45 22 03 00 00 00 0A");
  EXPECT_EQ(hexString(frames::flexBatteryEcoFrame(true)), "00 C9 44 25 01 00 00 00 4D");
  EXPECT_EQ(hexString(frames::flexBatteryEcoFrame(false)), "00 C9 44 25 00 00 00 00 5B");
  // The next three settings share the same first four bytes. Byte 4 selects the setting, 02 for
  // pause mode, 01 for auto start and 04 for the smart gesture, and byte 5 is the switch.
  EXPECT_EQ(hexString(frames::pauseModeFrame(true)), "00 C9 47 24 02 01 00 00 05");
  EXPECT_EQ(hexString(frames::pauseModeFrame(false)), "00 C9 47 24 02 00 00 00 6E");
  EXPECT_EQ(hexString(frames::autoStartFrame(true)), "00 C9 47 24 01 01 00 00 3F");
  EXPECT_EQ(hexString(frames::autoStartFrame(false)), "00 C9 47 24 01 00 00 00 54");
  EXPECT_EQ(hexString(frames::smartGestureFrame(true)), "00 C9 47 24 04 01 00 00 3C");
  EXPECT_EQ(hexString(frames::smartGestureFrame(false)), "00 C9 47 24 04 00 00 00 57");
  // Locking and unlocking end in the same two frames. Only the first tells them apart, with 02 FF
  // at bytes 4 and 5 to lock and 00 00 to unlock.
  EXPECT_EQ(hexes(frames::lockFrames()),
            (std::vector<std::string>{"00 C9 44 04 02 FF 00 00 5A", "00 C9 00 04 1C", "00 C0 01 00 F6"}));
  EXPECT_EQ(hexes(frames::unlockFrames()),
            (std::vector<std::string>{"00 C9 44 04 00 00 00 00 5D", "00 C9 00 04 1C", "00 C0 01 00 F6"}));
  // Start and stop differ in byte 4, 01 against 00, and in the last byte.
  EXPECT_EQ(hexString(frames::vibrateStartFrame()), "00 C0 45 22 01 1E 00 00 C3");
  EXPECT_EQ(hexString(frames::vibrateStopFrame()), "00 C0 45 22 00 1E 00 00 D5");
}

TEST(WriteFrames, ChargeStartListsAreTwoTwoPartMessagesAndThreeFrames) {
  // Nine zero bytes. They fill the end of a message's first part and the start of its second: 11 +
  // 9 makes 20 bytes, and 9 + 1 makes 10.
  const std::string z9 = "00 00 00 00 00 00 00 00 00";
  // Seven frames in all: two messages of two parts each, then three single frames that are the
  // same for on and off. The sixth frame has the same bytes as the chargeStartVibration request,
  // so a record of written requests counts it as one.
  EXPECT_EQ(hexes(frames::chargeStartOnFrames()),
            (std::vector<std::string>{
                "01 C9 4F 04 5B 04 00 FF FF FF 00 " + z9, z9 + " 06", "01 C9 4F 04 72 05 00 FF FF FF 00 " + z9,
                z9 + " 72", "00 C9 47 04 00 FF FF 00 DA", "00 C9 07 04 04 00 00 00 08", "00 C9 07 04 05 00 00 00 1E"}));
  EXPECT_EQ(hexes(frames::chargeStartOffFrames()),
            (std::vector<std::string>{
                "01 C9 4F 04 64 04 00 FF FF FF 09 " + z9, z9 + " 0C", "01 C9 4F 04 4D 05 00 FF FF FF 09 " + z9,
                z9 + " 78", "00 C9 47 04 00 FF FF 00 DA", "00 C9 07 04 04 00 00 00 08", "00 C9 07 04 05 00 00 00 1E"}));
  // The split is fixed at 20 bytes for a first part and 10 for a second; the parts must stay
  // separate, adjacent entries of the list.
  EXPECT_EQ(frames::chargeStartOnFrames()[0].size(), 20u);
  EXPECT_EQ(frames::chargeStartOffFrames()[1].size(), 10u);
}

TEST(VibrationFrames, SixteenAlertFrames) {
  // heatingStart, startingToUse, puffEnd, manuallyTerminated → frame.
  const char* table[16] = {
      "00 C9 44 23 10 00 00 00 77", "00 C9 44 23 10 00 00 10 07", "00 C9 44 23 10 00 00 01 70",
      "00 C9 44 23 10 00 00 11 00", "00 C9 44 23 10 00 10 00 20", "00 C9 44 23 10 00 10 10 50",
      "00 C9 44 23 10 00 10 01 27", "00 C9 44 23 10 00 10 11 57", "00 C9 44 23 10 00 01 00 62",
      "00 C9 44 23 10 00 01 10 12", "00 C9 44 23 10 00 01 01 65", "00 C9 44 23 10 00 01 11 15",
      "00 C9 44 23 10 00 11 00 35", "00 C9 44 23 10 00 11 10 45", "00 C9 44 23 10 00 11 01 32",
      "00 C9 44 23 10 00 11 11 42",
  };
  for (int i = 0; i < 16; ++i) {
    // The bits of i follow the column order above, with 8 for heatingStart down to 1 for
    // manuallyTerminated. For i = 5, startingToUse and manuallyTerminated are on, which gives 10
    // at byte 6 and 10 at byte 7, as in table[5]. The charge-start switch is left unset because
    // this frame is about the four alerts alone.
    VibrationSettings s{bool(i & 8), bool(i & 4), bool(i & 2), bool(i & 1), std::nullopt};
    EXPECT_EQ(hexString(frames::vibrationAlertFrame(s)), table[i]) << i;
  }
}

TEST(VibrationFrames, ChargeStartListDependsOnModelAndSwitches) {
  const VibrationSettings allOff{false, false, false, false, false};
  const VibrationSettings oneOn{false, true, false, false, false};
  const VibrationSettings chargeOn{false, false, false, false, true};
  // All four alerts are on but the charge-start value was not read. Nothing may then be written
  // for it, or an unknown setting on the device would be overwritten.
  const VibrationSettings unread{true, true, true, true, std::nullopt};
  enum List { none, on, off };
  struct Row {
    VibrationSettings settings;
    DeviceModel model;
    List list;
  };
  // On a model with a holder, a charge-start of true sends the on list. False sends the off list
  // only if some alert is on, so allOff sends none, and an unset value sends none either. An
  // unknown model is treated as having a holder, while the two ONE models get no list whatever the
  // switches say.
  const Row rows[] = {
      {allOff, DeviceModel::ilumaPrime, none},  {oneOn, DeviceModel::ilumaPrime, off},
      {chargeOn, DeviceModel::ilumaPrime, on},  {unread, DeviceModel::ilumaPrime, none},
      {chargeOn, DeviceModel::unknown, on},     {oneOn, DeviceModel::iluma, off},
      {chargeOn, DeviceModel::ilumaI, on},      {oneOn, DeviceModel::ilumaIPrime, off},
      {chargeOn, DeviceModel::ilumaOne, none},  {oneOn, DeviceModel::ilumaOne, none},
      {chargeOn, DeviceModel::ilumaIOne, none},
  };
  for (const auto& r : rows) {
    auto out = frames::vibrationFrames(r.settings, r.model);
    // The alert frame comes first for every model; a charge-start list, if there is one, follows
    // it.
    std::vector<Bytes> expected{frames::vibrationAlertFrame(r.settings)};
    if (r.list == on)
      expected.insert(expected.end(), frames::chargeStartOnFrames().begin(), frames::chargeStartOnFrames().end());
    if (r.list == off)
      expected.insert(expected.end(), frames::chargeStartOffFrames().begin(), frames::chargeStartOffFrames().end());
    EXPECT_EQ(out, expected) << rawValue(r.model) << " list " << r.list;
  }
  // Checked against literal bytes as well, because the rows above build their expectation from the
  // same frame functions.
  EXPECT_EQ(hexes(frames::vibrationFrames(allOff, DeviceModel::ilumaPrime)),
            std::vector<std::string>{"00 C9 44 23 10 00 00 00 77"});
}

TEST(Gatt, UuidTexts) {
  // Full identifiers are printed in upper case, and the 16-bit ones below in their short form of
  // four digits.
  EXPECT_EQ(gatt::coreService().text(), "DAEBB240-B041-11E4-9E45-0002A5D5C51B");
  EXPECT_EQ(gatt::commandCharacteristic().text(), "E16C6E20-B041-11E4-A4C3-0002A5D5C51B");
  EXPECT_EQ(gatt::batteryCharacteristic().text(), "F8A54120-B041-11E4-9BE7-0002A5D5C51B");
  EXPECT_EQ(gatt::deviceInformation().text(), "180A");
  EXPECT_EQ(gatt::modelNumber().text(), "2A24");
  // Parsing ignores case, and the next line shows that a 16-bit identifier written out in the full
  // Bluetooth base form equals its short form.
  EXPECT_EQ(*BleUuid::parse("2a29"), gatt::manufacturerName());
  EXPECT_EQ(*BleUuid::parse("00002A25-0000-1000-8000-00805F9B34FB"), gatt::serialNumber());
}

TEST(DeviceAddress, TextAndIdentifierRoundTrip) {
  const auto a = parseAddress("c0:A7:e0:00:00:01");
  ASSERT_TRUE(a);
  EXPECT_EQ(addressText(*a), "C0:A7:E0:00:00:01");
  // The address appears twice: its first four bytes, C0A7E000, open the identifier and all six
  // bytes close it, with a fixed middle of 0000-4000-8000 between them.
  EXPECT_EQ(identifierForAddress(*a).text(), "C0A7E000-0000-4000-8000-C0A7E0000001");
  EXPECT_EQ(addressInIdentifier(identifierForAddress(*a)), a);
  // An identifier without that layout holds no address and gives nullopt, so identifiers from
  // elsewhere are not mistaken for addresses.
  EXPECT_EQ(addressInIdentifier(*Uuid::parse("8E3F1D52-4E0A-4C1B-9D2E-0A1B2C3D4E5F")), std::nullopt);
  // In turn: empty, a group too few, a group too many, the wrong separator, a digit that is not
  // hex, a group of one digit, and no separators. Lower case is not among them, as the address
  // parsed above mixes both.
  for (const char* bad : {"", "C0:A7:E0:00:00", "C0:A7:E0:00:00:01:02", "C0-A7-E0-00-00-01", "G0:A7:E0:00:00:01",
                          "C0:A7:E0:00:00:1", "C0A7E0000001"})
    EXPECT_EQ(parseAddress(bad), std::nullopt) << bad;
}

// The settings table is looked up by position: each row must sit at its setting's place, hold
// the property named for it and have a word of its own.
TEST(SettingTable, RowsInTheSettingsOrderWithTheirPropertiesAndWords) {
  const auto& table = settingTable();
  // Fatal on a mismatch, because the loop indexes the table up to kSettingCount.
  ASSERT_EQ(table.size(), std::size_t(kSettingCount));
  for (int i = 0; i < kSettingCount; ++i) {
    const SettingDescriptor& d = table[std::size_t(i)];
    EXPECT_EQ(int(d.id), i);
    // Both lookups must lead back to this very row. If two rows shared a word, settingByWord could
    // return only one of them and the other would fail.
    EXPECT_EQ(&descriptor(d.id), &d);
    EXPECT_EQ(settingByWord(d.word), &d) << d.word;
    EXPECT_FALSE(propertyName(d.property()).empty());
  }
  // The setting and its property have different names here, so one can't be derived from the
  // other; the same holds for brightness and brightnessHigh at the end.
  EXPECT_EQ(propertyName(descriptor(Setting::flexBattery).property()), "flexBatteryEco");
  // The order `status` prints them in, which scripts may read by line.
  std::vector<std::string_view> names;
  names.reserve(kPropertyCount);
  // Property values run from 0 without gaps. A new property therefore shifts the names after it,
  // and the list below has to change at the same place.
  for (int i = 0; i < kPropertyCount; ++i) names.push_back(propertyName(Property(i)));
  EXPECT_EQ(names, (std::vector<std::string_view>{"state",
                                                  "found",
                                                  "deviceName",
                                                  "model",
                                                  "modelNumber",
                                                  "serialNumber",
                                                  "softwareRevision",
                                                  "stickFirmware",
                                                  "holderFirmware",
                                                  "stickProduct",
                                                  "holderProduct",
                                                  "chargerBattery",
                                                  "holderBattery",
                                                  "chargerVoltage",
                                                  "lastBatteryFrame",
                                                  "batteryVoltage",
                                                  "puffCount",
                                                  "daysUsed",
                                                  "counters",
                                                  "timestampRaw",
                                                  "brightnessHigh",
                                                  "vibration",
                                                  "flexPuff",
                                                  "flexBatteryEco",
                                                  "pauseMode",
                                                  "autoStart",
                                                  "smartGesture",
                                                  "locked",
                                                  "vibrating",
                                                  "busy",
                                                  "log",
                                                  "showAllDevices",
                                                  "autoReconnect"}));
  EXPECT_EQ(propertyName(descriptor(Setting::brightness).property()), "brightnessHigh");
}
