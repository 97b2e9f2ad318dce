// The progress line of a batch on the terminal: loans done of all, how many failed, the rate
// and the time left, drawn with the batch window backend's bar.
#pragma once

#include <string>

namespace app {

struct BatchCounts {
  int total = 0;
  int done = 0;    // finished, whatever their outcome
  int failed = 0;  // finished with an outcome other than completed
};

// "Formularios [######--------------]  30%  300/1000, 2 fallidos  41.7 por segundo, faltan 0:17",
// cut to `columns` characters. The rate and the time left appear once `elapsed_seconds` is
// above zero and a loan is done.
std::string batch_progress_line(const BatchCounts& counts, double elapsed_seconds, int columns);

// Seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(double seconds);

}  // namespace app
