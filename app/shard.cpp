/*
 * Turns a K/N option into a Shard and decides which loans fall in it. parse_shard lets through
 * only a count of at least 1, and in_shard relies on that because it divides by the count. All
 * processes of a batch must be given the same N, or a loan could be taken twice or by none.
 */
#include "app/shard.h"

#include <charconv>

#include "runtime/values/text.h"

namespace app {
namespace {

constexpr int kMostShards = 10000;

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so end must reach the end of the text:
  // in "1/2/3" the count text "2/3" is refused. A minus sign does parse, and the range checks in
  // parse_shard reject it.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Shard> parse_shard(std::string_view text, std::string& error) {
  const size_t slash = text.find('/');
  const std::optional<int> index = slash == std::string_view::npos ? std::nullopt : whole_number(text.substr(0, slash));
  const std::optional<int> count = slash == std::string_view::npos ? std::nullopt : whole_number(text.substr(slash + 1));
  if (!index || !count) {
    error = "--shard se escribe K/N, con K el índice (desde 0) y N el número de partes: \"" + std::string(text) + "\".";
    return std::nullopt;
  }
  if (*count < 1 || *count > kMostShards) {
    error = "--shard: el número de partes debe estar entre 1 y " + std::to_string(kMostShards) + ": \"" +
            std::string(text) + "\".";
    return std::nullopt;
  }
  if (*index < 0 || *index >= *count) {
    error = "--shard: el índice va de 0 a " + std::to_string(*count - 1) + " (como JOB_COMPLETION_INDEX): \"" +
            std::string(text) + "\".";
    return std::nullopt;
  }
  return Shard{*index, *count};
}

uint64_t loan_hash(std::string_view employee, std::string_view loan) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a offset basis
  auto add = [&hash](std::string_view bytes) {
    for (const char c : bytes) {
      // Without the cast, bytes above 127 would sign-extend where char is signed, and keys with
      // letters such as Ñ would hash differently between platforms.
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ull;  // FNV prime
    }
  };
  add(runtime::clip(employee));
  // The separator keeps the keys 1 and 23 apart from 12 and 3.
  add("|");
  add(runtime::clip(loan));
  // SplitMix64's finaliser.
  hash = (hash ^ (hash >> 30)) * 0xbf58476d1ce4e5b9ull;
  hash = (hash ^ (hash >> 27)) * 0x94d049bb133111ebull;
  return hash ^ (hash >> 31);
}

bool in_shard(const Shard& shard, std::string_view employee, std::string_view loan) {
  return loan_hash(employee, loan) % static_cast<uint64_t>(shard.count) == static_cast<uint64_t>(shard.index);
}

}  // namespace app
