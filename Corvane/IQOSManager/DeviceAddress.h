#pragma once
// Where the platform has no identifier of its own for a peripheral (BlueZ), the identifier is
// made from its Bluetooth address: "C0A7E000-0000-4000-8000-" and the address's twelve digits.
// So a saved device can be found again by address, and people may name it by its address.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Uuid.h"

namespace corvane {

Uuid identifierForAddress(std::uint64_t address);
// The address an identifier carries, if it is one made from an address.
std::optional<std::uint64_t> addressInIdentifier(const Uuid& id);
// "AA:BB:CC:DD:EE:FF" (either case); nullopt for anything else.
std::optional<std::uint64_t> parseAddress(std::string_view text);
// Upper case, colon-separated.
std::string addressText(std::uint64_t address);

}  // namespace corvane
