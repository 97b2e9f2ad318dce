# voska_embed_resource(<target> FILE <data file> HEADER <include path> NAMESPACE <ns> NAME <constant>)
# Builds a data file of the source tree into the program: generates the header <include path>
# (included by that path from the top, like any header) holding the file's text as
#   namespace <ns> { inline constexpr std::string_view <constant> = "..."; }
# and makes <target> depend on it. Editing the data file regenerates the header.
set(VOSKA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_resource_script.cmake CACHE INTERNAL "")

function(voska_embed_resource target)
  cmake_parse_arguments(ARG "" "FILE;HEADER;NAMESPACE;NAME" "" ${ARGN})
  get_filename_component(source ${ARG_FILE} ABSOLUTE)
  set(root ${PROJECT_BINARY_DIR}/generated)
  set(header ${root}/${ARG_HEADER})
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DHEADER=${header} -DNAMESPACE=${ARG_NAMESPACE}
            -DNAME=${ARG_NAME} -P ${VOSKA_EMBED_SCRIPT}
    DEPENDS ${source} ${VOSKA_EMBED_SCRIPT}
    COMMENT "Embedding ${ARG_FILE}")
  string(MAKE_C_IDENTIFIER "${ARG_HEADER}" stamp)
  add_custom_target(${target}_${stamp} DEPENDS ${header})
  add_dependencies(${target} ${target}_${stamp})
  target_include_directories(${target} PRIVATE ${root})
endfunction()
