#pragma once
// Every observable property of the link except `log` and `found`, as JSON or as lines.
#include <string>

#include "IQOSManager.h"

namespace corvane {

std::string statusJson(const IQOSManager& link);
std::string statusText(const IQOSManager& link);
// One property's value as JSON (used by `set`).
std::string propertyJson(const IQOSManager& link, Property p);

}  // namespace corvane
