// Shards of a batch: N machines or containers that read one database split its loans among
// them with no coordination beyond their index K (0 to N-1).
//
// A loan belongs to shard K of N when loan_hash(employee, loan) mod N is K. The hash is the
// same on every machine, build and run: 64-bit FNV-1a of the UTF-8 bytes of
// "EMPLEADO|N_PRESTAMO" (trailing blanks of both keys dropped), followed by the SplitMix64
// finaliser so that its low bits, which the remainder reads, are well mixed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct Shard {
  int index = 0;  // K: 0 .. count - 1
  int count = 1;  // N: 1 takes every loan
};

// Reads "K/N" (N from 1 to 10000, K from 0 to N-1). On a bad text returns nullopt and sets
// `error` to the Spanish message.
std::optional<Shard> parse_shard(std::string_view text, std::string& error);

// The stable hash of a loan.
uint64_t loan_hash(std::string_view employee, std::string_view loan);

// Returns true iff the loan belongs to `shard`.
bool in_shard(const Shard& shard, std::string_view employee, std::string_view loan);

}  // namespace app
