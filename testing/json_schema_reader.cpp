/*
 * Validates a JSON document by handing it on standard input to a Python script that uses
 * jsonschema; an empty result means valid.
 */
#include "testing/json_schema_reader.h"

#include "testing/process.h"

namespace voska_testing {

std::string json_schema_errors(const std::filesystem::path& schema, const std::string& document) {
  static const char* const kScript =
      "import json, sys, jsonschema\n"
      "schema = json.load(open(sys.argv[1]))\n"
      "jsonschema.Draft202012Validator.check_schema(schema)\n"
      "errors = list(jsonschema.Draft202012Validator(schema).iter_errors(json.load(sys.stdin)))\n"
      "for e in errors: print(list(e.absolute_path), e.message)\n"
      "sys.exit(1 if errors else 0)\n";
  ProcessOptions options;
  options.input = document;
  const ProcessResult run = run_process({"/usr/bin/python3", "-c", kScript, schema.string()}, options);
  if (run.exit_code == 0) return "";
  const std::string said = run.out + run.err;
  // A failed run that printed nothing still returns text, as an empty string would pass for a
  // valid document.
  return said.empty() ? "the validator did not run" : said;
}

}  // namespace voska_testing
