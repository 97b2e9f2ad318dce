// The bash completion of voska, made from the same option definitions that `voska --help`
// shows: the subcommands, each one's options, and for an option's value what its value name
// says (app/value_names.h): the listed choices, file or folder names, or the CUPS queues.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace app {

// A bash script that defines the completion function _voska and registers it for `voska`.
std::string bash_completion(const CLI::App& voska);

}  // namespace app
