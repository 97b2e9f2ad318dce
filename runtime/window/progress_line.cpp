/*
 * Formats a progress line as plain text and finds the width of the terminal it must fit. The cut
 * comes after all parts are joined, so a narrow terminal loses the trailing texts first.
 */
#include "runtime/window/progress_line.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdio>

namespace runtime::window {

namespace {

constexpr int kBarCells = 20;

// Appends `part` after two blanks, or nothing when `part` is empty.
void append_part(std::string& line, std::string_view part) {
  if (part.empty()) return;
  if (!line.empty()) line += "  ";
  line += part;
}

// Cuts `text` after `columns` UTF-8 characters.
void cut_to_columns(std::string& text, int columns) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters, and
    // cutting at such a byte never splits one.
    bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && ++count > columns) {
      text.resize(i);
      return;
    }
  }
}

}  // namespace

std::string format_progress_line(std::string_view title, int percent, std::string_view user_text,
                                 std::string_view percent_text, int columns) {
  percent = std::clamp(percent, 0, 100);
  // Division rounds down: 99 percent fills 19 of the 20 cells, so only 100 fills the bar.
  int filled = percent * kBarCells / 100;
  char figure[8];
  std::snprintf(figure, sizeof figure, "%3d%%", percent);

  std::string line(title);
  append_part(line, "[" + std::string(static_cast<size_t>(filled), '#') +
                        std::string(static_cast<size_t>(kBarCells - filled), '-') + "] " + figure);
  append_part(line, user_text);
  append_part(line, percent_text);
  cut_to_columns(line, std::max(columns, 1));
  return line;
}

int terminal_columns(int fd) {
  winsize size{};
  // The call can succeed with a width of zero, which also falls back to 80.
  if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace runtime::window
