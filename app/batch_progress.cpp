/*
 * Turns the counts of a batch and its elapsed time into one line of terminal text: the percentage,
 * tally and pace are worked out here, and the window backend draws them.
 */
#include "app/batch_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/window/progress_line.h"

namespace app {

// Negative seconds count as zero. The total is rounded first and then split: 3725.4 gives
// "1:02:05".
std::string clock_text(double seconds) {
  const long total = std::lround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

std::string batch_progress_line(const BatchCounts& counts, double elapsed_seconds, int columns) {
  // The division truncates, so 100 means that all loans are done; an empty batch also shows 100.
  const int percent = counts.total > 0 ? counts.done * 100 / counts.total : 100;
  std::string tally = std::to_string(counts.done) + "/" + std::to_string(counts.total);
  if (counts.failed > 0) tally += ", " + std::to_string(counts.failed) + (counts.failed == 1 ? " fallido" : " fallidos");
  std::string pace;
  if (elapsed_seconds > 0 && counts.done > 0) {
    const double rate = counts.done / elapsed_seconds;
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f por segundo", rate);
    pace = figure;
    // Time left assumes the average rate so far.
    if (counts.done < counts.total) pace += ", faltan " + clock_text((counts.total - counts.done) / rate);
  }
  return runtime::window::format_progress_line("Formularios", percent, tally, pace, columns);
}

}  // namespace app
