# Run by voska_embed_resource at build time: writes HEADER with the text of SOURCE.
file(READ ${SOURCE} content)
string(FIND "${content}" ")voska_resource\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${SOURCE} holds the raw-string delimiter )voska_resource\"")
endif()
get_filename_component(name ${SOURCE} NAME)
file(WRITE ${HEADER}.tmp
"// Generated from ${name} when the program is built; edit that file instead.
#pragma once

#include <string_view>

namespace ${NAMESPACE} {

inline constexpr std::string_view ${NAME} = R\"voska_resource(${content})voska_resource\";

}  // namespace ${NAMESPACE}
")
file(COPY_FILE ${HEADER}.tmp ${HEADER} ONLY_IF_DIFFERENT)
file(REMOVE ${HEADER}.tmp)
