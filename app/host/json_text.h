// JSON text of a document, indented by two blanks, with every number in plain fixed
// notation: nlohmann's own dump writes "1e-05" for small REALs, which some readers refuse.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace app::host {

std::string json_text(const nlohmann::ordered_json& document);

// The text of `value` as json_text writes it nested `depth` levels deep in a document: its
// inner lines indented for that depth, nothing before its first line nor after its last.
std::string json_item_text(const nlohmann::ordered_json& value, int depth);

}  // namespace app::host
