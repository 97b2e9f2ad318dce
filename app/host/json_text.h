// JSON text of a document, indented by two blanks, with every number in plain fixed
// notation: nlohmann's own dump writes "1e-05" for small REALs, which some readers refuse.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app::host {

std::string json_text(const nlohmann::ordered_json& document);

}  // namespace app::host
