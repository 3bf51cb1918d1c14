/*
 * Checks both directions of the hex conversion: bytes to one fixed written form, and many written
 * forms back to bytes.
 */
#include <gtest/gtest.h>

#include "Bytes.h"

using namespace corvane;

TEST(HexString, FormatsTwoUpperCaseDigitsJoinedBySingleBlanks) {
  EXPECT_EQ(hexString({}), "");
  EXPECT_EQ(hexString({0x0A}), "0A");
  EXPECT_EQ(hexString({0x00, 0xC0, 0x02, 0x23, 0xC3}), "00 C0 02 23 C3");
  EXPECT_EQ(hexString({0xFF, 0x00}), "FF 00");
}

TEST(ParseHex, AcceptsEveryWrittenFormOfTheSameFrame) {
  const Bytes expected{0x00, 0xC0, 0x02, 0x23, 0xC3};
  // The 0x prefix is dropped before any byte, even with no separator: 0x000xC0 reads as 00, C0.
  for (const char* text : {"00 c0 02 23 c3", "00C00223C3", "0x00 0xC0 0x02 0x23 0xC3", "0x000xC00x020x230xC3",
                           "00:C0:02:23:C3", "00,C0 02:23C3", "  00 C0 02 23 C3  ", "00,,c0::02  23c3"}) {
    auto parsed = parseHex(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, expected) << text;
  }
}

TEST(ParseHex, RefusesTextThatIsNotWholeBytes) {
  // Blanks, commas and colons separate bytes; tabs, line breaks, signs and an upper-case 0X do not
  // pass.
  for (const char* text : {"", " ", " ,: ", "0", "00C", "0G", "00 C0 0X02", "0X00", "00\t11", "00\n11", "é0",
                           "00 C0 02 23 C", "+1", "-1"}) {
    EXPECT_FALSE(parseHex(text)) << '"' << text << '"';
  }
}

TEST(ParseHex, SendsBytesExactlyAsTypedWithNoCheckByte) {
  EXPECT_EQ(*parseHex("ff"), Bytes{0xFF});
  EXPECT_EQ(parseHex(std::string(80, 'a')), Bytes(40, 0xAA));
}
