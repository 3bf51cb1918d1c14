/*
 * Feeds hand-written answer frames to the decoders and checks the value each one reads, or the
 * nullopt it gives when the frame ends too early. Most frames are hex text turned into bytes by
 * hex(). The telemetry tests build theirs with telemetry(), which lays eight-byte records after a
 * ten-byte prefix and then cuts or pads the result to a chosen size. That way one list of records
 * serves both as a complete and as a truncated answer.
 */
#include <gtest/gtest.h>

#include "Decoders.h"

using namespace corvane;

namespace {
// Dereferences the parse result unchecked, so the text must hold at least one whole byte. An empty
// frame is therefore passed as {} and not as hex("").
Bytes hex(const char* text) { return *parseHex(text); }
}  // namespace

// Bytes 6 to 9 become the four numbers, each printed in decimal: 01 02 0A 03 gives v1.2.10.3. An
// eleventh byte is ignored.
TEST(FormatFirmware, NeedsTenBytesAndPrintsDecimals) {
  EXPECT_EQ(formatFirmware(hex("00 C0 88 00 00 00 01 02 0A 03")), "v1.2.10.3");
  EXPECT_EQ(formatFirmware(hex("00 C0 88 00 00 00 00 00 00 00 FF")), "v0.0.0.0");
  EXPECT_EQ(formatFirmware(hex("00 C0 88 00 00 00 FF 10 00 09")), "v255.16.0.9");
  EXPECT_EQ(formatFirmware(hex("00 C0 88 00 00 00 01 02 0A")), std::nullopt);
  EXPECT_EQ(formatFirmware({}), std::nullopt);
}

// The text begins at byte 4. Without its last byte, 41 42 43 2E 2E 5A reads "ABC.." and is trimmed
// to "ABC"; with it, the dots are inner ones and stay. A header with nothing after it gives
// nullopt, while text that trims away gives an empty string.
TEST(ProductText, StickDropsTheLastByteHolderKeepsItAndDotsAreTrimmed) {
  struct Row {
    const char* answer;
    bool keepLast;
    std::optional<std::string> text;
  };
  const Row rows[] = {
      {"00 C0 88 03 41 42 43 2E 2E 5A", false, "ABC"},
      {"00 C0 88 03 41 42 43 2E 2E 5A", true, "ABC..Z"},
      {"00 C0 88 03 20 2E 20 2E", true, ""},
      {"00 C0 88 03 41 00 7F 42 99", false, "A..B"},  // unprintable bytes become inner dots
      {"00 C0 88 03 41", false, ""},                  // one byte, dropped
      {"00 C0 88 03 41", true, "A"},
      {"00 C0 88 03", true, std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(productText(hex(r.answer), r.keepLast), r.text) << r.answer << r.keepLast;
}

// The value is byte 4: 0x64 is 100 and means high, 0x1E is 30 and means low. 0x50, which is 80, is
// not rounded to either.
TEST(DecodeBrightness, OnlyThirtyOrAHundred) {
  EXPECT_EQ(decodeBrightness(hex("00 C0 86 23 64")), true);
  EXPECT_EQ(decodeBrightness(hex("00 C0 86 23 1E")), false);
  EXPECT_EQ(decodeBrightness(hex("00 C0 86 23 50")), std::nullopt);
  EXPECT_EQ(decodeBrightness(hex("00 C0 86 23")), std::nullopt);
}

// The caller names the index because answers carry the switch at different places. In the six-byte
// frame byte 4 is 02, so reading there instead of at 5 would give nullopt.
TEST(DecodeSwitch, ZeroOrOneAtTheValueIndex) {
  EXPECT_EQ(decodeSwitch(hex("00 08 84 25 01"), 4), true);
  EXPECT_EQ(decodeSwitch(hex("00 08 84 25 00"), 4), false);
  EXPECT_EQ(decodeSwitch(hex("00 08 84 25 02"), 4), std::nullopt);
  EXPECT_EQ(decodeSwitch(hex("00 08 84 25"), 4), std::nullopt);
  EXPECT_EQ(decodeSwitch(hex("00 08 87 24 02 01"), 5), true);
  EXPECT_EQ(decodeSwitch(hex("00 08 87 24 02"), 5), std::nullopt);
}

TEST(DecodeVibration, BitsZeroAndFourOfBytesSixAndSeven) {
  // 0x11 has bits 0 and 4 set, so byte 6 gives two trues; 0x10 has only bit 4, so byte 7 gives
  // false, true. The fifth field is not filled from this answer. 0xEE has exactly these two bits
  // clear.
  auto v = decodeVibration(hex("00 08 84 23 10 00 11 10"));
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (VibrationSettings{true, true, false, true, std::nullopt}));
  EXPECT_EQ(*decodeVibration(hex("00 08 84 23 10 00 EE EE")), (VibrationSettings{}));  // other bits ignored
  EXPECT_EQ(decodeVibration(hex("00 08 84 23 10 00 11")), std::nullopt);
}

// Both bytes matter: with byte 8 at 01, byte 9 turns the result from true (05) to false (09), and
// with byte 9 at 05, byte 8 does so from 01 to 02.
TEST(DecodeChargeStart, ByteNineThenByteEight) {
  EXPECT_EQ(decodeChargeStart(hex("00 08 8B 04 04 00 00 00 00 00")), true);
  EXPECT_EQ(decodeChargeStart(hex("00 08 8B 04 04 00 00 00 01 09")), false);
  EXPECT_EQ(decodeChargeStart(hex("00 08 8B 04 04 00 00 00 01 05")), true);
  EXPECT_EQ(decodeChargeStart(hex("00 08 8B 04 04 00 00 00 02 05")), false);
  EXPECT_EQ(decodeChargeStart(hex("00 08 8B 04 04 00 00 00 01")), std::nullopt);
}

namespace {
// A telemetry answer announcing `records` records, holding `size` bytes.
Bytes telemetry(std::uint8_t lengthByte, const std::vector<std::pair<std::uint8_t, unsigned>>& recs, std::size_t size) {
  Bytes b{0x00, 0x08, 0x90, lengthByte, 0x01, 0x01, 0, 0, 0, 0};
  for (auto [tag, value] : recs) {
    // The value goes low byte first and the tag sits at offset 3, so {0x8E, 0x1234} starts 34 12
    // AA 8E. The filler bytes differ from each other, so a read at a wrong offset shows up.
    Bytes r{std::uint8_t(value & 0xFF), std::uint8_t(value >> 8), 0xAA, tag, 0xBB, 0xCC, 0xDD, 0xEE};
    b.insert(b.end(), r.begin(), r.end());
  }
  // Cuts the last records short when size is small and pads with zeros when it is large.
  b.resize(size, 0x00);
  return b;
}
}  // namespace

TEST(Telemetry, RecordsCutByTheAnswersEndAreDropped) {
  const std::vector<std::pair<std::uint8_t, unsigned>> four = {{0x8E, 0x1234}, {0x17, 42}, {0x21, 7}, {0x8E, 9}};
  struct Row {
    std::size_t size;
    std::size_t records;
  };
  // Records need 14, 22, 30 and 38 bytes.
  for (auto [size, records] :
       {Row{13, 0}, Row{14, 1}, Row{21, 1}, Row{22, 2}, Row{30, 3}, Row{37, 3}, Row{38, 4}, Row{60, 4}}) {
    // Record n starts at 10 + 8n and counts once its tag at offset 3 is there, hence 14 bytes for
    // the first. At 60 bytes there is room for more, but the length byte 0x22 stops the list at
    // four.
    auto counters = decodeCounters(telemetry(0x22, four, size));
    EXPECT_EQ(counters.size(), records) << size;
  }
  auto counters = decodeCounters(telemetry(0x22, four, 38));
  EXPECT_EQ(counters, (std::vector<Counter>{{0x8E, 0x1234}, {0x17, 42}, {0x21, 7}, {0x8E, 9}}));
}

TEST(Telemetry, UsageTakesTheLastOfEachTagAndLeavesMissingOnesAbsent) {
  auto usage = decodeUsage(telemetry(0x22, {{0x8E, 0x1234}, {0x17, 42}, {0x21, 7}, {0x8E, 9}}, 38));
  EXPECT_EQ(usage.puffCount, 9);
  EXPECT_EQ(usage.daysUsed, 42);
  // At 30 bytes the fourth record is cut off, so the first 0x8E value stands.
  auto first = decodeUsage(telemetry(0x22, {{0x8E, 0x1234}, {0x17, 42}, {0x21, 7}, {0x8E, 9}}, 30));
  EXPECT_EQ(first.puffCount, 0x1234);
  auto noDays = decodeUsage(telemetry(0x12, {{0x8E, 5}, {0x21, 7}}, 30));
  EXPECT_EQ(noDays.puffCount, 5);
  EXPECT_EQ(noDays.daysUsed, std::nullopt);
}

TEST(Telemetry, GateRefusesAnswersThatAreNotRecordLists) {
  // Each altered copy below breaks one condition only, so a refusal can be traced to it.
  auto good = telemetry(0x22, {{0x8E, 1}}, 38);
  auto notOne = good;
  notOne[4] = 0x00;
  auto notOneAt5 = good;
  notOneAt5[5] = 0x02;
  auto shortLength = good;
  shortLength[3] = 0x09;
  for (const Bytes& b : {notOne, notOneAt5, shortLength, Bytes(good.begin(), good.begin() + 5), Bytes{}}) {
    EXPECT_TRUE(decodeCounters(b).empty());
    EXPECT_EQ(decodeUsage(b).puffCount, std::nullopt);
  }
  // Byte 3 = 10 announces one record; byte 3 = 0xFF announces 31, only those present count.
  EXPECT_EQ(decodeCounters(telemetry(0x0A, {{0x8E, 1}, {0x17, 2}}, 38)).size(), 1u);
  EXPECT_EQ(decodeCounters(telemetry(0xFF, {{0x8E, 1}, {0x17, 2}}, 22)).size(), 2u);
}

TEST(DecodeTimestampAndVoltage, LittleEndianAtTheirIndices) {
  EXPECT_EQ(decodeTimestamp(hex("00 C0 80 02 3C 5A")), 0x5A3C);
  EXPECT_EQ(decodeTimestamp(hex("00 C0 80 02 FF FF 00")), 65535);
  EXPECT_EQ(decodeTimestamp(hex("00 C0 80 02 3C")), std::nullopt);
  // 93 0F is 0x0F93, or 3987, which is read as thousandths. The comparison is exact, with no
  // tolerance.
  EXPECT_EQ(decodeBatteryVoltage(hex("00 C0 88 21 00 93 0F")), 3.987);
  EXPECT_EQ(decodeBatteryVoltage(hex("00 C0 88 21 00 93")), std::nullopt);
}
