#pragma once
// Every observable property of the link except `log` and `found`, as JSON or as lines.
#include <string>

#include "IQOSManager.h"

namespace corvanectl {

std::string statusJson(const corvane::IQOSManager& link);
std::string statusText(const corvane::IQOSManager& link);
// One property's value as JSON (used by `set`).
std::string propertyJson(const corvane::IQOSManager& link, corvane::Property p);

}  // namespace corvanectl
