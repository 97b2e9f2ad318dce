// Debian's python3-jsonschema, the independent reader of the JSON the program writes: checks a
// document against a JSON Schema (draft 2020-12).
#pragma once

#include <filesystem>
#include <string>

namespace voska_testing {

// Returns "" when the JSON text `document` is valid against the schema file `schema`, else
// the validator's messages (each error's path and message).
std::string json_schema_errors(const std::filesystem::path& schema, const std::string& document);

}  // namespace voska_testing
