// The one-line progress bar of the batch backend, as text.
#pragma once

#include <string>
#include <string_view>

namespace runtime::window {

// Returns "<title> [#####-----]  50%  <text> <text>" (empty parts left out), cut to at most
// `columns` characters (UTF-8 characters, not bytes) so that it never wraps.
std::string format_progress_line(std::string_view title, int percent, std::string_view user_text,
                                 std::string_view percent_text, int columns);

// The width of the terminal on `fd`; 80 when it cannot be told.
int terminal_columns(int fd);

}  // namespace runtime::window
