/*
 * Builds the file name of a run's summary from its shard and start time, and reads such names back
 * into their pieces. Writer and reader share the prefix, the suffix and the order of part, stamp
 * and number, so a change to one needs the same change in the other. No state is kept between
 * calls: the folder itself tells which names are taken.
 */
#include "app/batch_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <ctime>

#include "runtime/files/system_error_text.h"

namespace app {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kPrefix = "resumen-";
constexpr std::string_view kSuffix = ".csv";
constexpr int kMostSameSecond = 1000;

std::string stamp(std::chrono::system_clock::time_point moment) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm parts{};
  // UTC, so stamps made on machines in different time zones still sort by time.
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

bool digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return false;
  }
  return true;
}

// "AAAAMMDDThhmmssZ".
bool is_stamp(std::string_view text) {
  // The length test comes first: the reads at 8 and 15 rely on it.
  return text.size() == 16 && digits(text.substr(0, 8)) && text[8] == 'T' && digits(text.substr(9, 6)) &&
         text[15] == 'Z';
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars alone would take "-3"; digits refuses it. A value too large for int comes back as
  // an error, so it is refused too.
  if (!digits(text) || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

runtime::Result<fs::path> reserve_run_summary(const fs::path& out, const Shard& shard,
                                               std::chrono::system_clock::time_point started) {
  std::string base(kPrefix);
  if (shard.count > 1) base += std::to_string(shard.index) + "-de-" + std::to_string(shard.count) + "-";
  base += stamp(started);
  for (int same_second = 1; same_second <= kMostSameSecond; ++same_second) {
    const fs::path path =
        out / (base + (same_second == 1 ? std::string() : "-" + std::to_string(same_second)) + std::string(kSuffix));
    // Exclusive: two runs never share a summary, whichever machine they run on.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // A taken name leads to the next number; another error would not go away with a different
    // name, so it ends the search.
    if (errno != EEXIST) {
      return runtime::Status::error("No se pudo crear el resumen " + path.string() + ": " +
                                    runtime::files::system_error_text(errno));
    }
  }
  return runtime::Status::error("No se pudo crear el resumen " + (out / base).string() +
                                ": hay demasiados resúmenes del mismo segundo.");
}

std::optional<RunSummaryName> read_run_summary_name(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return std::nullopt;
  // The prefix ends in "-" and the suffix starts with ".", so they cannot overlap and this length
  // never goes below zero.
  std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  RunSummaryName read;
  // "K-de-N-" first, for a part of N.
  if (const size_t de = rest.find("-de-"); de != std::string_view::npos) {
    // For "3-de-8-20240501T101500Z", de is 1, after is 5 and dash is 6: index 3, count 8, and the
    // stamp starts at 7.
    const std::optional<int> index = number(rest.substr(0, de));
    const size_t after = de + 4;
    const size_t dash = rest.find('-', after);
    const std::optional<int> count =
        dash == std::string_view::npos ? std::nullopt : number(rest.substr(after, dash - after));
    // A missing dash leaves count empty and returns here, so dash + 1 below is a real position.
    if (!index || !count || *count < 2 || *index >= *count) return std::nullopt;
    read.shard = Shard{*index, *count};
    rest = rest.substr(dash + 1);
  }
  if (rest.size() < 16 || !is_stamp(rest.substr(0, 16))) return std::nullopt;
  read.stamp = std::string(rest.substr(0, 16));
  rest = rest.substr(16);
  if (!rest.empty()) {
    const std::optional<int> same_second = rest.front() == '-' ? number(rest.substr(1)) : std::nullopt;
    // The writer leaves the first name unnumbered, so "-1" is not a name it makes.
    if (!same_second || *same_second < 2) return std::nullopt;
    read.number = *same_second;
  }
  return read;
}

bool started_before(const RunSummaryName& a, const RunSummaryName& b) {
  // Stamps have a fixed width, so text order is time order; numbers compare as integers, which
  // puts 10 after 2.
  return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
}

}  // namespace app
