#pragma once
// Text that came from outside (a device name from the air, a log line quoting one) made safe
// for a terminal: every control character, C0, DEL and C1, is shown as an escape instead of
// being obeyed. Everything else, UTF-8 included, is kept as it is.
#include <string>
#include <string_view>

namespace corvanectl {

std::string terminalSafe(std::string_view text);

}  // namespace corvanectl
