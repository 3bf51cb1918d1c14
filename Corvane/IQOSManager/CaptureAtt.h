/*
 * Gives the capture's writer and reader one set of packet numbers, plus two opposite conversions
 * between BleUuid and its bytes in an ATT list entry, so that what one lays out the other can
 * parse.
 */
#pragma once
// The few ATT and HCI numbers a capture is written and read with.
#include <cstdint>
#include <optional>

#include "Bytes.h"
#include "Uuid.h"

namespace corvane::capture::att {

inline constexpr std::uint16_t kChannel = 0x0004;  // the L2CAP channel of ATT on LE
// LE events share this code; their first parameter byte, a subevent code as below, tells them
// apart.
inline constexpr std::uint8_t kLeMetaEvent = 0x3E;
inline constexpr std::uint8_t kLeConnectionComplete = 0x01;
inline constexpr std::uint8_t kLeAdvertisingReport = 0x02;
inline constexpr std::uint8_t kLeEnhancedConnectionComplete = 0x0A;

inline constexpr std::uint8_t kErrorResponse = 0x01;
inline constexpr std::uint8_t kFindInformationRequest = 0x04;
inline constexpr std::uint8_t kFindInformationResponse = 0x05;
inline constexpr std::uint8_t kReadByTypeRequest = 0x08;
inline constexpr std::uint8_t kReadByTypeResponse = 0x09;
inline constexpr std::uint8_t kReadRequest = 0x0A;
inline constexpr std::uint8_t kReadResponse = 0x0B;
inline constexpr std::uint8_t kReadByGroupTypeRequest = 0x10;
inline constexpr std::uint8_t kReadByGroupTypeResponse = 0x11;
inline constexpr std::uint8_t kWriteRequest = 0x12;
inline constexpr std::uint8_t kWriteResponse = 0x13;
inline constexpr std::uint8_t kHandleValueNotification = 0x1B;
inline constexpr std::uint8_t kHandleValueIndication = 0x1D;
// The write request's 0x12 with the command flag 0x40 set: no response follows it.
inline constexpr std::uint8_t kWriteCommand = 0x52;

inline constexpr std::uint16_t kPrimaryService = 0x2800;
inline constexpr std::uint16_t kCharacteristic = 0x2803;
inline constexpr std::uint16_t kClientConfiguration = 0x2902;

// Reasons, carried in an error response's last byte; attribute-not-found is also how a discovery
// search normally ends.
inline constexpr std::uint8_t kReadNotPermitted = 0x02;
inline constexpr std::uint8_t kWriteNotPermitted = 0x03;
inline constexpr std::uint8_t kAttributeNotFound = 0x0A;

// A UUID as ATT carries it: little-endian, two bytes for the Bluetooth base's, sixteen otherwise.
inline Bytes uuidBytes(const BleUuid& u) {
  // Low byte first: 0x2902 becomes 02 29.
  if (auto s = u.shortId()) return {std::uint8_t(*s), std::uint8_t(*s >> 8)};
  return Bytes(u.uuid.bytes.rbegin(), u.uuid.bytes.rend());
}
// n is what an entry leaves after its fixed fields, for a characteristic 7 - 5 = 2 or 21 - 5 = 16;
// p must have n readable bytes.
inline std::optional<BleUuid> uuidFrom(const std::uint8_t* p, std::size_t n) {
  if (n == 2) return BleUuid::from16(std::uint16_t(p[0] | (p[1] << 8)));
  if (n != 16) return std::nullopt;
  BleUuid u;
  for (std::size_t i = 0; i < 16; ++i) u.uuid.bytes[i] = p[15 - i];
  return u;
}

}  // namespace corvane::capture::att
