/*
 * Feeds raw Bluetooth values and scan results into a link and checks what it stores and what it
 * logs. Values go in through LinkSeam as if a read or notification had just arrived, with any
 * error as the last argument; scan results go in through didDiscoverPeripheral. Several checks
 * compare the whole log, so an extra line fails them, and tests whose setup may log clear it
 * first.
 */
#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "LinkSeam.h"

using namespace corvane;
using namespace corvane::testing;

namespace {
// Dereferences the parse result unchecked, so the text must be valid hex.
Bytes hex(const char* text) { return *parseHex(text); }
Characteristic characteristic(BleUuid uuid) { return {uuid, props::read, gatt::deviceInformation()}; }
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
}  // namespace

TEST(CharacteristicValues, DeviceInformationIsStoredAsUtf8WithReplacements) {
  LinkHarness h;
  auto& l = *h.link;
  LinkSeam::handleCharacteristicValue(l, characteristic(gatt::modelNumber()), text("ILUMA i PRIME "), std::nullopt);
  // FF can never occur in UTF-8 and becomes one replacement character. E2 82 starts a three-byte
  // sequence that 43 breaks off, and the two bytes together also become just one; the 43 itself
  // survives as C.
  LinkSeam::handleCharacteristicValue(l, characteristic(gatt::serialNumber()), hex("41 FF 42 E2 82 43"), std::nullopt);
  LinkSeam::handleCharacteristicValue(l, characteristic(gatt::softwareRevision()), text("2.4.1"), std::nullopt);
  LinkSeam::handleCharacteristicValue(l, characteristic(gatt::manufacturerName()), text("Maker"), std::nullopt);
  EXPECT_EQ(l.modelNumber(), "ILUMA i PRIME ");  // no trimming
  EXPECT_EQ(l.serialNumber(), "A\uFFFDB\uFFFDC");
  EXPECT_EQ(l.softwareRevision(), "2.4.1");
  // The whole log is this one line: the manufacturer is logged, while the three stored values
  // leave no line.
  EXPECT_EQ(h.logTexts(), std::vector<std::string>{"Manufacturer: Maker"});
}

TEST(CharacteristicValues, ErrorsOtherCharacteristicsAndEmptyValues) {
  LinkHarness h;
  auto& l = *h.link;
  LinkSeam::handleCharacteristicValue(l, characteristic(gatt::modelNumber()), {},
                                      Error::platform("Reading is not permitted."));
  LinkSeam::handleCharacteristicValue(l, characteristic(BleUuid::from16(0x2A19)), hex("64"), std::nullopt);
  // A successful read of nothing is stored as an empty string, which differs from the nullopt of a
  // value never obtained, and it is not logged.
  LinkSeam::handleCharacteristicValue(l, characteristic(gatt::serialNumber()), {}, std::nullopt);
  EXPECT_EQ(l.modelNumber(), std::nullopt);
  EXPECT_EQ(l.serialNumber(), "");
  EXPECT_EQ(h.logTexts(), (std::vector<std::string>{"Read 2A24: Reading is not permitted.", "2A19: 64"}));
  EXPECT_EQ(l.log()[0].kind, LogLine::Kind::error);
  EXPECT_EQ(l.log()[1].kind, LogLine::Kind::rx);
}

TEST(CharacteristicValues, CommandNotificationsGoToTheEngine) {
  LinkHarness h;
  // Built by hand because the helper above would place it in the device information service with
  // the read property.
  Characteristic scp{gatt::commandCharacteristic(), props::notify, gatt::coreService()};
  LinkSeam::handleCharacteristicValue(*h.link, scp, hex("00 C0 86 23 64"), std::nullopt);
  EXPECT_EQ(h.logTexts(), std::vector<std::string>{"00 C0 86 23 64"});
  EXPECT_EQ(h.link->log()[0].kind, LogLine::Kind::rx);
}

TEST(BatteryValue, FieldsByLengthAndTheHolderByteByModel) {
  struct Row {
    const char* name;
    const char* frame;
    std::optional<int> charger;
    std::optional<double> voltage;
    std::optional<int> holder;
  };
  // Byte 2 is the charger's percentage, bytes 4 and 5 its millivolts with the low byte first, and
  // byte 6 the holder's percentage. For example 93 0F is 0x0F93 = 3987, or 3.987 V. A field is set
  // only when the frame reaches its last byte, so the lengths that matter are 3, 6 and 7. The ONE
  // models ignore byte 6 even when it is sent.
  const Row rows[] = {
      {"IQOS ILUMA", "00 00", std::nullopt, std::nullopt, std::nullopt},
      {"IQOS ILUMA", "00 00 50", 80, std::nullopt, std::nullopt},
      {"IQOS ILUMA", "00 00 50 00 93 0F", 80, 3.987, std::nullopt},
      {"IQOS ILUMA", "00 00 50 00 93 0F 64", 80, 3.987, 100},
      {"IQOS ILUMA ONE", "00 00 50 00 93 0F 64", 80, 3.987, std::nullopt},
      {"IQOS ILUMA i ONE", "00 00 50 00 93 0F 64 99", 80, 3.987, std::nullopt},
      {"Somebody's IQOS", "00 00 C8 00 93 0F 64", 200, 3.987,
       100},  // unknown counts as having a holder; no range check
  };
  for (const auto& r : rows) {
    // A new link for each row, since fields missing from a short frame would otherwise keep the
    // previous row's values.
    LinkHarness h(r.name);
    h.makeReady(false);
    h.link->clearLog();
    const auto value = hex(r.frame);
    LinkSeam::handleBatteryValue(*h.link, value);
    // The raw frame is kept even when it is too short to hold any field.
    EXPECT_EQ(h.link->lastBatteryFrame(), value) << r.name << " " << r.frame;
    EXPECT_EQ(h.link->chargerBattery(), r.charger) << r.name << " " << r.frame;
    EXPECT_EQ(h.link->chargerVoltage(), r.voltage) << r.name << " " << r.frame;
    EXPECT_EQ(h.link->holderBattery(), r.holder) << r.name << " " << r.frame;
    EXPECT_EQ(h.logTexts().back(), std::string("battery: ") + r.frame);
  }
  // After a whole frame, a short one changes only the fields it holds.
  LinkHarness h("IQOS ILUMA");
  h.makeReady(false);
  LinkSeam::handleBatteryValue(*h.link, hex("00 00 50 00 93 0F 64"));
  // Three bytes reach only the charger: 4B is 75.
  LinkSeam::handleBatteryValue(*h.link, hex("00 00 4B"));
  EXPECT_EQ(h.link->chargerBattery(), 75);
  EXPECT_EQ(h.link->chargerVoltage(), 3.987);
  EXPECT_EQ(h.link->holderBattery(), 100);
}

TEST(Discovery, NamesFromTheAirAreKeptValidUtf8) {
  LinkHarness h;
  h.powerOn();
  h.link->startScan();
  h.link->clearLog();
  // FF is invalid anywhere, and C3 needs a continuation byte but meets a space, so each gets its
  // own replacement and the space stays. The dotless i is valid UTF-8 and passes unchanged.
  h.link->didDiscoverPeripheral(h.device, std::string("IQOS \xFF\xC3 ILUMA ı"), -61);
  ASSERT_EQ(h.link->found().size(), 1u);
  EXPECT_EQ(h.link->found()[0].name, "IQOS \uFFFD\uFFFD ILUMA ı");
  EXPECT_EQ(h.logTexts(), std::vector<std::string>{"Found IQOS \uFFFD\uFFFD ILUMA ı (-61 dBm)"});
  // A name that is nothing but broken bytes is not the family's: not listed unless all devices are.
  h.link->didDiscoverPeripheral(std::make_shared<ScriptedPeripheral>(h.loop, std::nullopt, 0), std::string("\xFF\xFF"),
                                -70);
  // The second name came from a different peripheral, so listing it would have made this 2.
  EXPECT_EQ(h.link->found().size(), 1u);
}
