/*
 * Registers two options in the empty group, which CLI11 leaves out of its help. Their callbacks
 * run during the parse, build the text from the definitions `voska` holds at that time, and leave
 * by throwing.
 */
#include "app/documentation_flags.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "app/bash_completion.h"
#include "app/commands.h"
#include "app/manual_page.h"

namespace app {

void add_documentation_flags(CLI::App& voska) {
  voska
      .add_option_function<std::string>(
          "--manual-page",
          [&voska](const std::string& template_path) {
            std::ifstream in(template_path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // A file that cannot be opened leaves `in` failed. An empty template sets the failure
            // on `text` instead, so it is not refused here.
            if (!in) {
              std::cerr << "voska: no se puede leer la plantilla del manual " << template_path << "\n";
              finish(runtime::Outcome::kFailed);
            }
            std::cout << manual_page(voska, text.str());
            throw CLI::Success();
          },
          "Escribe la página de manual a partir de la plantilla")
      ->group("");
  voska
      .add_flag_callback(
          "--bash-completion",
          [&voska] {
            std::cout << bash_completion(voska);
            throw CLI::Success();
          },
          "Escribe la terminación de órdenes para bash")
      ->group("");
}

}  // namespace app
