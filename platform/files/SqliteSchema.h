#pragma once
// The history database's schema: each step applied in order; a file's user_version says how
// many it has.
namespace corvane {

extern const char* const kSchemaSteps[];

}  // namespace corvane
